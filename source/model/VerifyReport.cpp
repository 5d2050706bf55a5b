/*
 * Follows a user touching a keyboard's controls in an agreed order and records, for each control,
 * the first MIDI message of its touch. Incoming messages are grouped into touches by address and
 * by presses and releases. Each new touch takes the next finding in list order, and the report
 * lines and counts are read back from those findings.
 */
#include "VerifyReport.h"

namespace
{
bool isTouchMessage (const juce::MidiMessage& m)
{
    return m.isNoteOnOrOff() || m.isController() || m.isProgramChange() || m.isPitchWheel();
}

bool sameAddress (const juce::MidiMessage& a, const juce::MidiMessage& b)
{
    // A pitch wheel has no number, so any two pitch-wheel messages on one channel share an
    // address; a note-on and note-off of one note also do.
    if (a.getChannel() != b.getChannel())
        return false;
    if (a.isNoteOnOrOff() && b.isNoteOnOrOff())
        return a.getNoteNumber() == b.getNoteNumber();
    if (a.isController() && b.isController())
        return a.getControllerNumber() == b.getControllerNumber();
    if (a.isProgramChange() && b.isProgramChange())
        return a.getProgramChangeNumber() == b.getProgramChangeNumber();
    return a.isPitchWheel() && b.isPitchWheel();
}

// A note-on above velocity 0, or a controller above 0: a press rather than a release.
bool isAboveZero (const juce::MidiMessage& m)
{
    return m.isNoteOn() || (m.isController() && m.getControllerValue() > 0);
}

bool isZero (const juce::MidiMessage& m)
{
    // JUCE's isNoteOff counts a note-on with velocity 0 by default, so either form of note release
    // is a release here.
    return m.isNoteOff() || (m.isController() && m.getControllerValue() == 0);
}
} // namespace

juce::String VerifyFinding::text() const
{
    if (! touched)
        return "not touched";
    if (matches())
        return "sends what the preset says";
    return "sends " + describeAddress (sent) + ", the preset says " + describeSetting (control);
}

Verification::Verification (std::vector<ControlSummary> toTouch)
{
    for (auto& c : toTouch)
        findings.push_back ({ c, false, {} });
}

// A button sending CC 20 at 127 and then 0 is one touch, and a later 127 starts the next. Fader
// moves 10, 20, 30 on one controller stay one touch, unless the next control sends that message as
// the preset says.
bool Verification::continuesTouch (const juce::MidiMessage& m) const
{
    if (! inTouch || ! sameAddress (touchStart, m))
        return false;
    if (released && isAboveZero (m))
        return false;
    const auto* next = nextToTouch();
    return next == nullptr || isZero (m) || ! controlSends (*next, m);
}

void Verification::receive (const juce::MidiMessage& m)
{
    if (! isTouchMessage (m))
        return;
    if (continuesTouch (m))
    {
        released = released || isZero (m);
        return;
    }
    // Once every finding is taken, a message to a new address ends the touch, so later runs are
    // never folded into the last control's touch.
    if (next >= findings.size())
    {
        inTouch = false; // everything has been touched: later touches are not the list's
        return;
    }
    auto& finding = findings[next++];
    finding.touched = true;
    finding.sent = m;
    inTouch = true;
    touchStart = m;
    released = isZero (m);
}

const ControlSummary* Verification::nextToTouch() const
{
    return next < findings.size() ? &findings[next].control : nullptr;
}

int Verification::numMismatched() const
{
    int count = 0;
    for (auto& f : findings)
        count += f.touched && ! f.matches() ? 1 : 0;
    return count;
}

int Verification::numUntouched() const
{
    int count = 0;
    for (auto& f : findings)
        count += f.touched ? 0 : 1;
    return count;
}

juce::StringArray verifyReportLines (const Verification& v)
{
    juce::StringArray lines;
    for (auto& f : v.getFindings())
        lines.add (f.control.caption + "\t" + f.text());
    return lines;
}
