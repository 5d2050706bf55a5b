#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "QuietTextBox.h"

// The last messages from the keyboard, one line each: seconds since listening started, the
// bytes, what the message is, and the controls that send it under the current map. Above
// them, which input is being listened to, or why none is.
class MonitorView : public juce::Component, private juce::AsyncUpdater
{
public:
    // The title of its window, a tool window of the editor's (ToolWindow.h), so that the editor
    // keeps its layout.
    static constexpr const char* title = "Keyboard Monitor";

    MonitorView();

    void setPortStatus (const juce::String&);
    juce::String getPortStatus() const { return portStatus.getText(); }
    void addLine (const juce::String&);
    const juce::StringArray& getLines() const { return lines; }
    bool holdsTextEditors() const { return columns.hasEditor() || text.hasEditor(); }

    void resized() override;

    // One line: the columns padded for the monitor's fixed-width font.
    static juce::String lineFor (const juce::MidiMessage&, const juce::String& description, const juce::String& captions);

    static constexpr int maxLines = 200;

private:
    // A burst of messages (a fader swept) sets the text once, not once per line.
    void handleAsyncUpdate() override;

    juce::Label portStatus;
    QuietTextBox columns, text; // the heading as the lines are set, so the columns line up
    juce::StringArray lines;
};
