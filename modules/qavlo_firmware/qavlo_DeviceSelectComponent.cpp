/*
 * The wizard's port chooser fills a combo box with the shown output names and tries, up to three
 * times, to preselect the port the step expects. On OK it maps the shown name back to the port's
 * own name and closes the dialog only for the wanted kind. Item positions line up with
 * getDeviceNames0, so indices from FirmwareUpgradeBase select items directly.
 */
#include "qavlo_DeviceSelectComponent.h"

#include "Dialogs.h"
#include "qavlo_DeviceHelpers.h"
#include "qavlo_FirmwareUpgradeBase.h"
#include "qavlo_UpgradeFlags.h"

namespace qavlo
{
DeviceSelectComponent::DeviceSelectComponent (int productId, juce::String wanted)
    : target (std::move (wanted)), pid (productId)
{
    setName ("DeviceSelectComponent");
    // Item IDs start at 1 because ID 0 means no selection; item index i is then shown name i.
    comboBox.addItemList (DeviceHelpers::getDeviceNames (true), 1);
    addAndMakeVisible (comboBox);
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);

    // A unit that has just switched modes may not be listed yet: look three times.
    int found = -1;
    // Up to three passes, with 150 ms of sleep before the second and third, so the calling thread
    // can be blocked for up to 300 ms.
    for (int pass = 0; pass < 3 && found == -1; ++pass)
    {
        if (pass > 0)
            for (int i = 0; i < 3; ++i)
                juce::Thread::sleep (50);
        found = findPortToPreselect();
    }

    if (found == -1)
    {
        dialogs().showMessage (juce::MessageBoxIconType::NoIcon, {}, "Warning: Cannot find target unit!");
        // No listener is attached yet, so selectedIndex still holds its initial -1 and the first
        // item is chosen.
        comboBox.setSelectedItemIndex (selectedIndex == -1 ? 0 : selectedIndex, juce::dontSendNotification);
    }
    else
    {
        comboBox.setSelectedItemIndex (found, juce::dontSendNotification);
    }

    // The selections above send no notification and the listener is added only afterwards, so
    // comboBoxChanged never ran and the text is copied here by hand.
    lastSelectedDevice = comboBox.getText();
    comboBox.addListener (this);
    okButton.addListener (this);
    cancelButton.addListener (this);
    setSize (300, 200);

    // JUCE's triggerClick delivers the click asynchronously, so it arrives once the dialog is
    // running and OnOkBtn can find its parent window.
    if (found != -1 && bAuto)
        okButton.triggerClick();
}

DeviceSelectComponent::~DeviceSelectComponent()
{
    comboBox.removeListener (this);
    okButton.removeListener (this);
    cancelButton.removeListener (this);
}

int DeviceSelectComponent::findPortToPreselect() const
{
    if (target.isEmpty())
    {
        // Only when no unit is in upgrade mode and at least one port of this product is there.
        const int v = FirmwareUpgradeBase::getNumsOf_Fwug_and_Prod (pid, 16);
        // The two counts are packed as upgrade × 16 + product. No upgrade port and 2 product ports
        // give 2, which preselects. One of each gives 17, which does not.
        if (v / 16 == 0 && v % 16 > 0)
        {
            const auto shown = DeviceHelpers::getDeviceNames (true);
            return shown.indexOf (FirmwareUpgradeBase::firstTargetNameByPid (pid, shown));
        }
        return -1;
    }
    // The count runs over unfiltered names, case-sensitively. The index comes from getDeviceNames0
    // and so equals the combo item index.
    if (FirmwareUpgradeBase::numberForDevice (target, true) == 1)
        return FirmwareUpgradeBase::indexForFirstDevice (target, true);
    return -1;
}

Product DeviceSelectComponent::getSelectedProduct() const
{
    // This uses the shown text, so an upgrade-mode port yields the manager name here, not its own
    // name.
    return Product::pidFromDeviceName (lastSelectedDevice);
}

void DeviceSelectComponent::OnOkBtn()
{
    const auto name = DeviceHelpers::convFwugMan (comboBox.getText());
    // With no target, any general port passes, and upgrade-mode ports pass only in test mode. With
    // a target, only what Step3Logic accepts passes.
    const bool passes = target.isEmpty() ? DeviceHelpers::validDeviceName (name, true, bTest_fwug)
                                         : DeviceHelpers::validDeviceName (name, false, true);
    if (! passes)
        return;
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (1);
}

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
        OnOkBtn();
    else if (button == &cancelButton)
        if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
            dialog->closeButtonPressed();
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox*)
{
    const auto text = comboBox.getText();
    // The index is looked up in a freshly fetched list, so it is -1 when the text is no longer
    // listed.
    selectedIndex = DeviceHelpers::getDeviceNames (true).indexOf (text);
    lastSelectedDevice = text;
}

void layOutChooser (juce::Component& chooser, juce::ComboBox& comboBox, juce::Button& ok, juce::Button& cancel)
{
    // For a 300×200 chooser: the combo box sits at (8, 76, 284, 24). The bottom strip becomes
    // (-10, 160, 300, 30), so Cancel takes x 190–290 and OK takes x 90–190.
    comboBox.setBounds (8, chooser.getHeight() / 2 - 24, chooser.getWidth() - 16, 24);
    auto strip = chooser.getLocalBounds().removeFromBottom (30).translated (-10, -10);
    cancel.setBounds (strip.removeFromRight (100));
    ok.setBounds (strip.removeFromRight (100));
}

void DeviceSelectComponent::resized() { layOutChooser (*this, comboBox, okButton, cancelButton); }
} // namespace qavlo
