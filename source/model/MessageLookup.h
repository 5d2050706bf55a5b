#pragma once

#include "ControlSummary.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// From a message that a keyboard sends back to the controls of a map that send it, and from a
// control's setting to the messages it sends. The words are those of `velmo show`: the type
// slugs "note", "cc", "program" and "pitch", channels 1 to 16, the number of the note,
// controller or program.

// Whether a control set like this sends the message: the same type and channel, and the same
// number where the type has one. The keys send every note of their channel; pitch bend has no
// number. A note-off (or a note-on with velocity 0) is a note.
bool controlSends (const ControlSummary& control, const juce::MidiMessage& message);

// The controls of the map (as summariseControls lists them, in id order) that send the
// message; empty when none does.
std::vector<ControlSummary> controlsSending (const CtMap& map, const juce::MidiMessage& message);

// Their captions joined with commas, or "-" when there are none.
juce::String captionsOf (const std::vector<ControlSummary>& controls);

// The messages the control sends, as its setting says, when it is touched:
// - a button: its press and its release (value is not used): a note or controller at 127 then
//   at 0, a program change once, pitch bend at its top then at the centre;
// - the keys: key number `value` (0 to 127) played at velocity 100, then a note-off;
// - any other control (fader, knob, wheel, pedal) moved to `value` (0 to 127): one message,
//   the value as velocity or controller value, pitch bend at value × 128 (64 is the centre),
//   a program change of the control's number.
std::vector<juce::MidiMessage> messagesSentBy (const ControlSummary& control, int value);

// A message's bytes in hex as `velmo encode` writes them ("90 5E 7F"). Of System Exclusive,
// which can run to thousands of bytes, the first sysExShown and " ..." (describeMessage gives
// its length).
juce::String messageBytes (const juce::MidiMessage& message, int sysExShown);

// A message in one line, for example "note channel 1 number 94 value 127",
// "cc channel 1 number 64 value 0", "program channel 2 number 5", "pitch channel 1 value 8192",
// "sysex 9 bytes"; other messages as JUCE describes them.
juce::String describeMessage (const juce::MidiMessage& message);

// Where a message goes, without its value, in the same words as describeSetting:
// "note channel 1 number 93", "pitch channel 1".
juce::String describeAddress (const juce::MidiMessage& message);

// What a control's setting says it sends: "note channel 1 number 94", "pitch channel 1",
// "note channel 1" for the keys (every note).
juce::String describeSetting (const ControlSummary& control);

// The id of the control the map summary shows with exactly this caption (letter case counts:
// "Rec" and "REC" are two buttons); 0 when none has it.
int controlCaptioned (const juce::String& caption);

// Every mappable control's caption, in id order, as `velmo show` prints them.
juce::StringArray mappableCaptions();
