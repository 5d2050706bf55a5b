#include "qavlo_UploadPackets.h"

#include <algorithm>

namespace qavlo
{
namespace upload
{
namespace
{
// Ten preamble bytes 55, the header 1D 03 00 49, then the command; argument and checksum
// start at 00.
constexpr Packet commandTemplate (std::uint8_t command)
{
    return { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
             0x1D, 0x03, 0x00, 0x49, command, 0x00, 0x00 };
}

// The stored templates; the argument and checksum bytes are filled in before sending.
constexpr Packet midiConnect = commandTemplate (connectCommand);
constexpr Packet midiErase = commandTemplate (eraseCommand);
constexpr Packet midiWrite = commandTemplate (writeCommand);
constexpr Packet midiReset = commandTemplate (resetCommand);

// Erase codes (hex) by product id 0 to 199 (erase15): 71 for the products listed, 70 for the rest.
constexpr int eraseTableSize = 200;

bool needsEraseCode71 (int pid)
{
    return pid == 94 || pid == 130 || pid == 182 || pid == 183;
}

Packet withChecksum (Packet p)
{
    p[checksumByte] = checksumOf (p.data(), checksumByte);
    return p;
}
} // namespace

std::uint8_t checksumOf (const std::uint8_t* bytes, size_t count)
{
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<std::uint8_t> (sum & 0xFF);
}

std::uint8_t eraseCodeFor (int pid)
{
    // Ids outside the table get the common code rather than a read past its end.
    if (pid < 0 || pid >= eraseTableSize)
        return 0x70;
    return needsEraseCode71 (pid) ? 0x71 : 0x70;
}

Packet connectPacket() { return withChecksum (midiConnect); }

Packet erasePacket (int pid)
{
    auto p = midiErase;
    p[argumentByte] = eraseCodeFor (pid);
    return withChecksum (p);
}

Packet resetPacket() { return withChecksum (midiReset); }

std::vector<std::uint8_t> writeBlock (int blockNumber, const std::uint8_t* data512)
{
    std::vector<std::uint8_t> block ((size_t) blockSize, 0);
    std::copy (midiWrite.begin(), midiWrite.end(), block.begin());
    block[argumentByte] = static_cast<std::uint8_t> (blockNumber & 0xFF);
    std::copy_n (data512, blockDataSize, block.begin() + packetSize);
    block[blockSize - 1] = checksumOf (block.data(), blockSize - 1);
    return block;
}

juce::MidiMessage noteFor (std::uint8_t byte)
{
    // midiTemp: note-on, channel 16.
    return juce::MidiMessage (0x9F, byte >> 4, byte & 0x0F);
}

} // namespace upload
} // namespace qavlo
