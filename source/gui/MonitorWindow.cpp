/*
 * Builds the monitor panel from a bold fixed-width heading label and a read-only, multi-line
 * TextEditor without a caret. It wraps the panel in a closable, resizable window that shows it
 * without owning it. Each addLine replaces the editor's whole text and moves the caret to the end,
 * which keeps the newest line in sight. The close button only hides the window, then calls onClose
 * if one is set.
 */
#include "MonitorWindow.h"

namespace
{
juce::Font monospaced() { return juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain); }
} // namespace

MonitorView::MonitorView()
{
    portStatus.setColour (juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible (portStatus);

    columns.setFont (monospaced().boldened());
    columns.setColour (juce::Label::textColourId, juce::Colours::black);
    columns.setText ("Seconds   Bytes       Message                                Control", juce::dontSendNotification);
    addAndMakeVisible (columns);

    text.setMultiLine (true, false);
    text.setReadOnly (true);
    text.setCaretVisible (false);
    text.setScrollbarsShown (true);
    text.setFont (monospaced());
    addAndMakeVisible (text);
    setSize (720, 320);
}

void MonitorView::setPortStatus (const juce::String& status)
{
    portStatus.setText (status, juce::dontSendNotification);
}

void MonitorView::addLine (const juce::String& line)
{
    lines.add (line);
    // Keeps the newest maxLines lines: with 203 lines held, the first 3 are removed.
    if (lines.size() > maxLines)
        lines.removeRange (0, lines.size() - maxLines);
    text.setText (lines.joinIntoString ("\n"), false);
    text.moveCaretToEnd();
}

void MonitorView::resized()
{
    auto area = getLocalBounds().reduced (8);
    portStatus.setBounds (area.removeFromTop (22));
    columns.setBounds (area.removeFromTop (22));
    text.setBounds (area);
}

MonitorWindow::MonitorWindow()
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeee), juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&view, true);
    setResizable (true, false);
}

void MonitorWindow::closeButtonPressed()
{
    setVisible (false);
    if (onClose)
        onClose();
}
