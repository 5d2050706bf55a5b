/*
 * Builds the MIDI messages of a mapping transfer: a System Exclusive header made from a template
 * copy, one note-on per image byte carrying its two nibbles, and a fixed closing note. imageBytes
 * flattens the stored tables into the byte order those data notes travel in.
 */
#include "Messages.h"
#include "Arrays.h"
#include "Buttons.h"
#include "ProductRange.h"

juce::MidiMessage Messages::makeStart (int productId, int modeId)
{
    // A copy, so the shared template keeps its own bytes for the next call.
    auto bytes = preSend;
    // Seven bits each, so the header stays a well-formed System Exclusive message whatever
    // the id; every real product id fits.
    bytes[3] = (juce::uint8) ((productId >> 7) & 0x7F);
    bytes[4] = (juce::uint8) (productId & 0x7F);
    bytes[6] = CtMode (modeId).getIndex();
    return juce::MidiMessage (bytes.data(), (int) bytes.size(), 0.0);
}

juce::MidiMessage Messages::makeEnd() { return juce::MidiMessage (0x9E, 0x7F, 0x7F, 0.0); }

juce::MidiMessage Messages::makeData (juce::uint8 byte)
{
    int high = 0, low = 0;
    splitValue (byte, high, low);
    return juce::MidiMessage (0x9F, high, low, 0.0);
}

std::vector<juce::uint8> Messages::imageBytes()
{
    std::vector<juce::uint8> bytes (piano.begin(), piano.end());
    for (size_t row = 0; row < suExPiMo.size(); ++row)
        bytes.insert (bytes.end(), suExPiMo[row].begin(), suExPiMo[row].begin() + (row < 2 ? 6 : 5));
    for (auto& record : ud)
        bytes.insert (bytes.end(), record.begin(), record.end());
    return bytes;
}

void splitValue (int value, int& high, int& low)
{
    // Only the low byte counts: 0x5E gives high 5 and low 14, and bits above 0xFF are dropped.
    high = (value & 0xF0) >> 4;
    low = value & 0x0F;
}

int foldProductId (int productId)
{
    // 112 goes out as 110; any id isPidInRange accepts goes out as 101; every other id passes
    // unchanged.
    if (inRange (productId, 110, 114) || productId == 126)
        return 110;
    if (isPidInRange (productId))
        return 101;
    return productId;
}
