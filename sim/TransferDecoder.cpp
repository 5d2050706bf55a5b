/*
 * Follows the framing of a mapping transfer one message at a time with a small state machine: a
 * header opens it, then come a marker, 142 data notes that each carry one byte as two nibbles, a
 * closing marker and an end message. receive moves the state on, keeps each accepted message with
 * its arrival time, and returns an Outcome; refuse and takeMarker are its shared exits. A refused
 * transfer leaves the decoder skipping, which drops traffic until an end message or a new header.
 * Only a fully framed transfer replaces the one getLastTransfer returns.
 */
#include "TransferDecoder.h"

namespace sim
{
namespace
{
// True only for exactly these bytes in this order; a message of another length fails on the size
// test before any byte is compared.
bool hasBytes (const juce::MidiMessage& m, std::initializer_list<int> bytes)
{
    if (m.getRawDataSize() != (int) bytes.size())
        return false;
    auto* data = m.getRawData();
    for (int b : bytes)
        if (*data++ != b)
            return false;
    return true;
}
} // namespace

bool TransferDecoder::isHeader (const juce::MidiMessage& m)
{
    // F0 1D 03 id id flags mode 7F F7; the upgrade request has 7F where the mode goes.
    auto* d = m.getRawData();
    // Index 6 may not be 7F, so an upgrade request of the same shape is never taken for a header.
    return m.getRawDataSize() == 9 && d[0] == 0xF0 && d[1] == 0x1D && d[2] == 0x03 && d[6] != 0x7F
           && d[7] == 0x7F && d[8] == 0xF7;
}

bool TransferDecoder::isMarker (const juce::MidiMessage& m) { return hasBytes (m, { 0x8F, 0x7F, 0x7F }); }
bool TransferDecoder::isEnd (const juce::MidiMessage& m) { return hasBytes (m, { 0x9E, 0x7F, 0x7F }); }

bool TransferDecoder::isData (const juce::MidiMessage& m)
{
    auto* d = m.getRawData();
    return m.getRawDataSize() == 3 && d[0] == 0x9F && d[1] <= 0x0F && d[2] <= 0x0F;
}

juce::String TransferDecoder::bytesOf (const juce::MidiMessage& m)
{
    return juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase();
}

TransferDecoder::Outcome TransferDecoder::refuse (const juce::String& reason)
{
    // Whatever is left of a broken transfer is skipped up to its end message or the next header.
    state = State::skipping;
    current = {};
    return { Outcome::bad, reason };
}

TransferDecoder::Outcome TransferDecoder::takeMarker (const juce::MidiMessage& m, double arrivalMs,
                                                     const juce::String& after, State next)
{
    if (! isMarker (m))
        return refuse ("expected marker 8F 7F 7F after " + after + ", got " + bytesOf (m));
    current.messages.push_back ({ m, arrivalMs });
    state = next;
    return {};
}

TransferDecoder::Outcome TransferDecoder::receive (const juce::MidiMessage& m, double arrivalMs)
{
    if (isHeader (m))
    {
        // A header in the middle of a transfer (any state from afterHeader to afterMarker) still
        // starts a new one, but the broken one is reported bad; after idle or skipping it is a
        // plain start.
        const bool interrupted = state != State::idle && state != State::skipping;
        // Counted before current is cleared, so the report says how far the broken transfer got.
        const auto received = current.messages.size();
        current = {};
        current.messages.push_back ({ m, arrivalMs });
        current.header.assign (m.getRawData(), m.getRawData() + m.getRawDataSize());
        state = State::afterHeader;
        if (interrupted)
            return { Outcome::bad, "new header after " + juce::String ((int) received) + " messages of a transfer" };
        return {};
    }

    switch (state)
    {
        case State::idle:
            // A lone marker goes ahead of requests; other traffic is not a transfer.
            if (isData (m))
                return refuse ("data message " + bytesOf (m) + " without a header");
            return {};

        case State::skipping:
            if (isEnd (m))
                state = State::idle;
            return {};

        case State::afterHeader:
            return takeMarker (m, arrivalMs, "the header", State::data);

        case State::data:
            if (! isData (m))
                return refuse ("got " + bytesOf (m) + " after " + juce::String ((int) current.image.size())
                               + " data messages, expected " + juce::String (numDataMessages));
            current.messages.push_back ({ m, arrivalMs });
            // High nibble first: data message 9F 0A 03 gives the byte 0xA3.
            current.image.push_back ((juce::uint8) ((m.getRawData()[1] << 4) | m.getRawData()[2]));
            if ((int) current.image.size() == numDataMessages)
                state = State::afterData;
            return {};

        case State::afterData:
            return takeMarker (m, arrivalMs, juce::String (numDataMessages) + " data messages", State::afterMarker);

        case State::afterMarker:
            if (! isEnd (m))
                return refuse ("expected end message 9E 7F 7F after the closing marker, got " + bytesOf (m));
            current.messages.push_back ({ m, arrivalMs });
            // last changes only here, so a refused transfer leaves the previous complete one
            // readable.
            last = std::move (current);
            current = {};
            state = State::idle;
            return { Outcome::complete, {} };
    }
    return {};
}
} // namespace sim
