#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

// The packets of the firmware upload and their note encoding. A unit in upgrade mode takes
// every byte as one note-on on channel 16: the note number carries the high nibble, the
// velocity the low one, so any 8-bit value crosses a plain MIDI link.
namespace qavlo
{
namespace upload
{
constexpr int packetSize = 17;       // ten bytes 55, 1D 03 00 49, command, argument, checksum
constexpr int blockDataSize = 512;   // image bytes per write block
constexpr int blockSize = packetSize + blockDataSize + 1;   // header, data, checksum: 530
constexpr int commandByte = 14;
constexpr int argumentByte = 15;
constexpr int checksumByte = 16;

// Accepted image sizes: at least one block, below the unit's flash limit F800.
constexpr std::int64_t minImageSize = 512;
constexpr std::int64_t maxImageSize = 63487;

// Command bytes; the unit acknowledges a packet with a note of the same number.
constexpr std::uint8_t connectCommand = 0x7F;
constexpr std::uint8_t eraseCommand = 0x00;
constexpr std::uint8_t writeCommand = 0x01;
constexpr std::uint8_t resetCommand = 0x02;

using Packet = std::array<std::uint8_t, packetSize>;

// Sum of the bytes modulo 256.
std::uint8_t checksumOf (const std::uint8_t* bytes, size_t count);

// The erase argument the product's flash needs: 71 (hex) for a few products, 70 for all
// others, including ids outside the table.
std::uint8_t eraseCodeFor (int pid);

// Complete 17-byte packets, checksum filled in.
Packet connectPacket();
Packet erasePacket (int pid);
Packet resetPacket();

// A 530-byte write block: header with the block number (its byte 16 stays 00), the 512 data
// bytes, and the checksum of everything before it.
std::vector<std::uint8_t> writeBlock (int blockNumber, const std::uint8_t* data512);

// One byte as the note-on 9F, high nibble, low nibble.
juce::MidiMessage noteFor (std::uint8_t byte);

} // namespace upload
} // namespace qavlo
