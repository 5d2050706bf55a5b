/*
 * Helpers for showing an incoming MIDI message against the current map: which summarised controls
 * would send it, a text description, and its raw bytes in hex.
 */
#pragma once
// Stand-in until the model's message lookup is merged; removed then.
#include "ControlSummary.h"
#include <juce_audio_basics/juce_audio_basics.h>

inline std::vector<ControlSummary> controlsSending (const CtMap& map, const juce::MidiMessage& m)
{
    std::vector<ControlSummary> found;
    for (auto& c : summariseControls (map))
    {
        // The channel must match before the message kind is checked.
        if (m.getChannel() != c.channel)
            continue;
        // Control 31 matches every note on or off, whatever its number. Notes, controllers and
        // program changes also need the number to match, and any other type matches only pitch
        // wheel messages.
        const bool match = c.cid == 31 ? m.isNoteOnOrOff()
                         : c.type == CtType::note ? m.isNoteOnOrOff() && m.getNoteNumber() == c.number
                         : c.type == CtType::cc ? m.isController() && m.getControllerNumber() == c.number
                         : c.type == CtType::program ? m.isProgramChange() && m.getProgramChangeNumber() == c.number
                         : m.isPitchWheel();
        if (match)
            found.push_back (c);
    }
    return found;
}

inline juce::String describeMessage (const juce::MidiMessage& m) { return m.getDescription(); }

inline juce::String hexOf (const juce::MidiMessage& m)
{
    juce::StringArray bytes;
    // Each byte becomes two upper-case hex digits: a note-on for note 60 at velocity 100 on
    // channel 1 reads "90 3C 64".
    for (int i = 0; i < m.getRawDataSize(); ++i)
        bytes.add (juce::String::toHexString (m.getRawData()[i]).paddedLeft ('0', 2).toUpperCase());
    return bytes.joinIntoString (" ");
}
