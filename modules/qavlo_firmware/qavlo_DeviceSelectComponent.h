#pragma once

#include "qavlo_Product.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qavlo
{
// The wizard's choosers share one layout: the combo box across the middle, "OK" and "Cancel"
// at the bottom right.
void layOutChooser (juce::Component& chooser, juce::ComboBox&, juce::Button& ok, juce::Button& cancel);

// The port chooser of the upgrade wizard, shown as the content of a modal DialogWindow
// "Choose Your Qavlo Device". With an empty target it offers the unit's product port; with
// the upgrade-mode marker as target it offers the unit's upgrade-mode port. It preselects the
// port it expects and warns when it finds none.
class DeviceSelectComponent final : public juce::Component,
                                    public juce::Button::Listener,
                                    public juce::ComboBox::Listener
{
public:
    DeviceSelectComponent (int pid, juce::String target);
    ~DeviceSelectComponent() override;

    juce::String& getLastSelectedDevice() { return lastSelectedDevice; }
    Product getSelectedProduct() const;

    // Closes the dialog with result 1 when the chosen port is of the wanted kind.
    void OnOkBtn();

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& getComboBox() { return comboBox; }
    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }

private:
    int findPortToPreselect() const;

    juce::String target;
    int pid;
    juce::String lastSelectedDevice;
    int selectedIndex = -1;
    juce::ComboBox comboBox;
    juce::TextButton okButton { "OK" };
    juce::TextButton cancelButton { "Cancel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};
} // namespace qavlo
