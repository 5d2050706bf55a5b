#pragma once

#include "QuietTextBox.h"
#include "VerifyReport.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Checks the keyboard against the current map: names one control after the other, takes the
// messages of each touch, and lists for every control whether it sends what the preset says.
class VerifyView : public juce::Component
{
public:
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

// The check in a window of its own; closing it ends the check (the owner stops listening).
class VerifyWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* title = "Verify";

    VerifyWindow();
    VerifyView& getView() { return view; }

    std::function<void()> onClose;
    void closeButtonPressed() override;

private:
    VerifyView view;
};
