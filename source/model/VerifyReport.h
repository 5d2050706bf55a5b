#pragma once

#include "MessageLookup.h"

#include <vector>

// Checking a keyboard after a send: the user touches controls in an agreed order (the editor and
// velmo name each in turn; a simulated unit plays a script) and the first message of each touch
// is compared with what the preset says that control sends. Only the order tells which control
// was touched, as a keyboard's messages do not say where they come from.

// One control of the list, once checked.
struct VerifyFinding
{
    ControlSummary control;  // what the preset says
    bool touched = false;
    juce::MidiMessage sent;  // the first message of its touch, when touched

    bool matches() const { return touched && controlSends (control, sent); }
    // "sends what the preset says", "sends <message>, the preset says <message>" or "not touched".
    juce::String text() const;
};

// Follows the touches as the messages come. A touch is a run of messages to one address (the
// press and release of a button, the moves of a fader); a note or controller that comes back
// above 0 after going to 0 is the next touch, and so is a message other than a release that the
// next control sends as the preset says: when two controls in a row send the same message, only
// the order tells them apart. Not thread-safe: feed it from one thread.
class Verification
{
public:
    explicit Verification (std::vector<ControlSummary> toTouch);

    // Takes one message from the keyboard; messages that no control's type names (SysEx,
    // clock, pressure) are passed over.
    void receive (const juce::MidiMessage&);

    // The control to touch next; null once every control has had its touch.
    const ControlSummary* nextToTouch() const;
    bool isComplete() const { return nextToTouch() == nullptr; }

    // One finding per control of the list, in its order; those not touched yet say so.
    const std::vector<VerifyFinding>& getFindings() const { return findings; }
    // The controls touched that do not send what the preset says, and those not touched.
    int numMismatched() const;
    int numUntouched() const;

private:
    bool continuesTouch (const juce::MidiMessage&) const;

    std::vector<VerifyFinding> findings;
    size_t next = 0;              // index of the next control to touch
    bool inTouch = false;         // a touch has begun and its run may go on
    juce::MidiMessage touchStart; // the first message of the current touch
    bool released = false;        // the current touch's note or controller went to 0
};

// The report, one line per control: caption, a tab, and the finding's text.
juce::StringArray verifyReportLines (const Verification&);
