/*
 * Shows one Verification at a time: start replaces it with a fresh one for the given controls,
 * receive hands each MIDI message to it, and both then call refresh, which rebuilds the prompt and
 * the report from its state. Until start is first called, receive and refresh do nothing, so
 * messages are dropped. The port status line is set on its own; refresh never changes it.
 */
#include "VerifyView.h"

// The report box is given a function that sets up its text editor: multi-line text with no word
// wrap in a monospaced font, so the padded captions stay in one column.
VerifyView::VerifyView()
    : report ([] (juce::TextEditor& editor)
              {
                  editor.setMultiLine (true, false);
                  editor.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
                  editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
                  editor.setColour (juce::TextEditor::textColourId, juce::Colours::black);
                  editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffbbbbbb));
              })
{
    for (auto* label : { &portStatus, &prompt })
    {
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible (*label);
    }
    prompt.setFont (juce::Font (16.0f, juce::Font::bold));

    addAndMakeVisible (report);
    setSize (620, 420);
}

void VerifyView::start (std::vector<ControlSummary> toTouch)
{
    verification = std::make_unique<Verification> (std::move (toTouch));
    refresh();
}

void VerifyView::receive (const juce::MidiMessage& message)
{
    if (verification == nullptr)
        return;
    verification->receive (message);
    refresh();
}

void VerifyView::setPortStatus (const juce::String& status)
{
    portStatus.setText (status, juce::dontSendNotification);
}

void VerifyView::refresh()
{
    if (verification == nullptr)
        return;

    juce::String text;
    // A control still to be touched is named first; only when none is left does the prompt give
    // the outcome, counting mismatches against all findings.
    if (const auto* next = verification->nextToTouch())
        text = "Touch " + next->caption + " on the keyboard (or play the simulated unit's script).";
    else if (verification->numMismatched() == 0)
        text = "Every control sends what the preset says.";
    else
        text = juce::String (verification->numMismatched()) + " of " + juce::String ((int) verification->getFindings().size())
             + " controls do not send what the preset says.";
    prompt.setText (text, juce::dontSendNotification);

    // Captions padded into a column, for the fixed-width font.
    int width = 0;
    // Example: captions of 5 and 8 characters give width 8, so each caption is padded to 10 and
    // every finding's text starts in the same column.
    for (auto& finding : verification->getFindings())
        width = juce::jmax (width, finding.control.caption.length());
    juce::StringArray lines;
    for (auto& finding : verification->getFindings())
        lines.add (finding.control.caption.paddedRight (' ', width + 2) + finding.text());
    report.setText (lines.joinIntoString ("\n"));
}

void VerifyView::resized()
{
    auto area = getLocalBounds().reduced (8);
    portStatus.setBounds (area.removeFromTop (22));
    prompt.setBounds (area.removeFromTop (28));
    report.setBounds (area);
}
