/*
 * The wizard's firmware chooser lists one item per entry of a private copy of the firmware list
 * and preselects the newest. Item index i is child i of that copy, which is what selectedEntry
 * relies on for the download address and digest. In automatic mode it confirms itself once its
 * dialog runs.
 */
#include "qavlo_FirmwareSelectComponent.h"

#include "qavlo_DeviceHelpers.h"
#include "qavlo_DeviceSelectComponent.h"
#include "qavlo_FirmwareList.h"
#include "qavlo_UpgradeFlags.h"

namespace qavlo
{
// createCopy makes a deep copy, so later edits to the caller's tree cannot shift items away from
// their entries.
FirmwareSelectComponent::FirmwareSelectComponent (const juce::ValueTree& list)
    : firmwares (list.createCopy())
{
    // Shares the port chooser's name: the wizard's dialogs are told apart by their titles.
    setName ("DeviceSelectComponent");
    // IDs follow list order from 1, keeping combo item index equal to child index.
    int itemId = 1;
    for (const auto& entry : firmwares)
        comboBox.addItem (entry["name"].toString() + " V" + entry["version"].toString(), itemId++);
    // The newest version first: automatic mode then flashes it, as velmo --online does.
    comboBox.setSelectedItemIndex (juce::jmax (0, firmwares.indexOf (newestFirmware (firmwares))), juce::sendNotificationAsync);

    addAndMakeVisible (comboBox);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (okButton);
    okButton.addListener (this);
    cancelButton.addListener (this);
    comboBox.addListener (this);
    setSize (300, 200);

    // The click is delivered asynchronously, once the modal dialog exists and buttonClicked can
    // find it.
    if (bAuto)
        okButton.triggerClick();
}

FirmwareSelectComponent::~FirmwareSelectComponent()
{
    comboBox.removeListener (this);
    okButton.removeListener (this);
    cancelButton.removeListener (this);
}

juce::ValueTree FirmwareSelectComponent::selectedEntry() const
{
    // Outside the list's range getChild gives an invalid tree.
    return firmwares.getChild (comboBox.getSelectedItemIndex());
}

juce::URL FirmwareSelectComponent::getDownloadUrl() const
{
    // Nothing selected gives index -1 and an invalid entry, hence the empty URL.
    const auto entry = selectedEntry();
    return entry.isValid() ? firmwareImageUrl (entry) : juce::URL();
}

juce::String FirmwareSelectComponent::getSelectedSha256() const
{
    // A missing property, or an invalid entry, reads as an empty string.
    return selectedEntry()["sha256"].toString();
}

void FirmwareSelectComponent::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();
    if (dialog == nullptr)
        return;
    // The item text is checked as if it were a port name, with upgrade ports allowed, so only the
    // excluded word can keep OK from closing the dialog.
    if (button == &cancelButton)
        dialog->closeButtonPressed();
    else if (button == &okButton && DeviceHelpers::validDeviceName (comboBox.getText(), true, true))
        dialog->exitModalState (1);
}

void FirmwareSelectComponent::resized() { layOutChooser (*this, comboBox, okButton, cancelButton); }
} // namespace qavlo
