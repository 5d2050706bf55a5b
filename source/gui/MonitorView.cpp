/*
 * Builds the keyboard monitor's panel: a status label, a heading and a scrolling log. The heading
 * and the log are text boxes styled by one helper, and the heading uses the same padding as every
 * logged line, so its columns line up with them. lineFor formats one message into those columns.
 * addLine keeps at most maxLines lines and leaves the redraw to handleAsyncUpdate, so a burst of
 * addLine calls on the message thread rewrites the log once.
 */
#include "MonitorView.h"
#include "MessageLookup.h"

namespace
{
juce::Font monospaced() { return juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain); }

// The window's bytes column is narrow: of System Exclusive, the first four.
juce::String bytesOf (const juce::MidiMessage& m) { return messageBytes (m, 4); }

// The four columns, padded for a fixed-width font; the heading uses it too, so they line up.
juce::String columnsOf (const juce::String& time, const juce::String& bytes, const juce::String& message, const juce::String& controls)
{
    // Widths 8, 10 and 37 with two-space gaps put the controls column at character 61; a longer
    // value is padded by nothing and not cut, so it pushes the later columns right on that line
    // only.
    return time.paddedLeft (' ', 8) + "  " + bytes.paddedRight (' ', 10) + "  " + message.paddedRight (' ', 37) + "  " + controls;
}
} // namespace

juce::String MonitorView::lineFor (const juce::MidiMessage& m, const juce::String& description, const juce::String& captions)
{
    // Three decimals, right-aligned in eight characters: a timestamp of 1.5 seconds shows as "
    // 1.500".
    return columnsOf (juce::String (m.getTimeStamp(), 3), bytesOf (m), description, captions);
}

namespace
{
void styleMonitorText (juce::TextEditor& editor, bool heading)
{
    editor.setFont (monospaced());
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    if (heading)
    {
        editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        editor.setInterceptsMouseClicks (false, false);
        return;
    }
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffbbbbbb));
    editor.setMultiLine (true, false);
    editor.setScrollbarsShown (true);
}
} // namespace

MonitorView::MonitorView()
    : columns ([] (juce::TextEditor& e) { styleMonitorText (e, true); }),
      text ([] (juce::TextEditor& e) { styleMonitorText (e, false); })
{
    portStatus.setColour (juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible (portStatus);
    columns.setInterceptsMouseClicks (false, false);
    columns.setText (columnsOf ("Time", "Bytes", "Message", "Control"));
    text.setFollowsEnd (true);
    addAndMakeVisible (columns);
    addAndMakeVisible (text);
    setSize (720, 220);
}

void MonitorView::setPortStatus (const juce::String& status)
{
    portStatus.setText (status, juce::dontSendNotification);
}

void MonitorView::addLine (const juce::String& line)
{
    lines.add (line);
    // With maxLines at 200, adding the 201st line drops the oldest one, so the log never holds
    // more than 200 lines.
    if (lines.size() > maxLines)
        lines.removeRange (0, lines.size() - maxLines);
    triggerAsyncUpdate();
}

void MonitorView::handleAsyncUpdate()
{
    text.setText (lines.joinIntoString ("\n"));
}

void MonitorView::resized()
{
    auto area = getLocalBounds().reduced (8);
    portStatus.setBounds (area.removeFromTop (22));
    columns.setBounds (area.removeFromTop (24));
    text.setBounds (area);
}
