#pragma once

#include "QuietTextBox.h"
#include "VerifyReport.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Checks the keyboard against the current map: names one control after the other, takes the
// messages of each touch, and lists for every control whether it sends what the preset says.
class VerifyView : public juce::Component
{
public:
    // The title of its window, a tool window of the editor's (ToolWindow.h); closing that ends
    // the check.
    static constexpr const char* title = "Verify";

    VerifyView();

    // Starts over with these controls, in the order they are to be touched.
    void start (std::vector<ControlSummary> toTouch);
    void receive (const juce::MidiMessage&);
    void setPortStatus (const juce::String&);

    const Verification* getVerification() const { return verification.get(); }
    juce::String getPrompt() const { return prompt.getText(); }
    juce::String getReport() const { return report.getText(); }
    bool holdsTextEditor() const { return report.hasEditor(); }

    void resized() override;

private:
    void refresh();

    std::unique_ptr<Verification> verification;
    juce::Label portStatus, prompt;
    QuietTextBox report;
};
