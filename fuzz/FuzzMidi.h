#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// The fuzzer's bytes as the messages a MIDI port would deliver: a byte stream with running
// status, cut into messages the way JUCE's MIDI inputs cut what the wire carries. Stray data
// bytes and unfinished System Exclusive messages are dropped, as an input drops them.
inline std::vector<juce::MidiMessage> midiMessagesFrom (const std::uint8_t* data, size_t size)
{
    std::vector<juce::MidiMessage> messages;
    juce::uint8 runningStatus = 0;
    double time = 0.0;
    while (size > 0)
    {
        const auto first = *data;
        if (first >= 0xF8 || first == 0xF7 || (first < 0x80 && runningStatus == 0))
        {
            // Real-time bytes stand alone; an end of System Exclusive without its start and a
            // data byte without a status mean nothing.
            if (first >= 0xF8)
                messages.emplace_back (first, time);
            ++data, --size;
            continue;
        }

        int used = 0;
        juce::MidiMessage m (data, (int) size, used, runningStatus, time += 0.5, false);
        if (used <= 0)
            break;
        data += used, size -= (size_t) used;

        const auto status = m.getRawData()[0];
        if (status < 0xF0)
            runningStatus = status;
        else
            runningStatus = 0;
        if (status == 0xF0 && m.getRawData()[m.getRawDataSize() - 1] != 0xF7)
            continue;
        messages.push_back (m);
    }
    return messages;
}
