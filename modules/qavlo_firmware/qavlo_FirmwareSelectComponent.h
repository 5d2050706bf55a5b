#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qavlo
{
// The firmware chooser of the upgrade wizard, shown as the content of a modal DialogWindow
// "Firmware Version": one "name V version" item per entry of the (already filtered) firmware
// list, the one with the highest version preselected. In automatic mode it confirms itself.
class FirmwareSelectComponent final : public juce::Component,
                                      public juce::Button::Listener,
                                      public juce::ComboBox::Listener
{
public:
    explicit FirmwareSelectComponent (const juce::ValueTree& list);
    ~FirmwareSelectComponent() override;

    // The selected entry's image address; an empty URL when nothing valid is selected.
    juce::URL getDownloadUrl() const;
    // The selected entry's "sha256"; empty when it has none.
    juce::String getSelectedSha256() const;

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override {}

    juce::ComboBox& getComboBox() { return comboBox; }
    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }

private:
    juce::ValueTree selectedEntry() const;

    juce::ComboBox comboBox;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton okButton { "OK" };
    const juce::ValueTree firmwares;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareSelectComponent)
};
} // namespace qavlo
