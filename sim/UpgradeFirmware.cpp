/*
 * Plays the unit's side of a firmware upload. Bytes arrive as note-ons 9F carrying two nibbles
 * each, and every packet is announced by the note-off 8F 7F 7F. receive gathers them into a
 * 17-byte command packet or, when the command byte is write, a 530-byte block, and packetComplete
 * checks the preamble, header, checksum and order before acting. Connect must come before erase
 * and erase before any write; blocks must arrive numbered in sequence, and their data is appended
 * to the image that flashedLine hashes. After a bad packet, its remaining bytes are skipped until
 * the next packet start, and UpgradeFaults changes answers or corrupts a block on request.
 */
#include "UpgradeFirmware.h"

#include "Sha256.h"

namespace sim
{
namespace
{
constexpr size_t packetSize = 17;
constexpr size_t blockDataSize = 512;
// 17 header bytes, 512 data bytes and one checksum byte: 530 in all.
constexpr size_t blockSize = packetSize + blockDataSize + 1;
constexpr std::uint8_t header[] { 0x1D, 0x03, 0x00, 0x49 };
constexpr std::uint8_t connectCommand = 0x7F, eraseCommand = 0x00, writeCommand = 0x01, resetCommand = 0x02;
// What a unit puts in its acknowledgements; 127 would mean something else.
constexpr int answerVelocity = 0;

std::uint8_t sumOf (const std::vector<std::uint8_t>& bytes, size_t count)
{
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    // Only the low 8 bits count: ten preamble bytes of 0x55 sum to 850, which gives 0x52.
    return (std::uint8_t) (sum & 0xFF);
}

juce::String hexByte (int b) { return juce::String::toHexString (b).paddedLeft ('0', 2).toUpperCase(); }

bool isPacketStart (const juce::MidiMessage& m)
{
    const auto* raw = m.getRawData();
    return m.getRawDataSize() == 3 && raw[0] == 0x8F && raw[1] == 0x7F && raw[2] == 0x7F;
}
} // namespace

UpgradeFirmware::UpgradeFirmware (UpgradeFaults f) : faults (f) {}

void UpgradeFirmware::startPacket()
{
    packet.clear();
    skipping = false;
}

UpgradeFirmware::Outcome UpgradeFirmware::receive (const juce::MidiMessage& m)
{
    // The note-off 8F 7F 7F announces a command packet; the unit starts afresh.
    if (isPacketStart (m))
    {
        // A packet start while bytes are still pending reports the pending packet as cut short;
        // after a bad packet those bytes are dropped without a report.
        if (! packet.empty() && ! skipping)
        {
            auto outcome = bad ("cut short after " + juce::String ((int) packet.size()) + " bytes");
            startPacket();
            return outcome;
        }
        startPacket();
        return {};
    }

    const auto* raw = m.getRawData();
    // Other messages, and everything that arrives while skipping, are ignored without an outcome.
    if (m.getRawDataSize() != 3 || raw[0] != 0x9F || skipping)
        return {};
    if (raw[1] > 0x0F || raw[2] > 0x0F)
        return bad ("note " + hexByte (raw[1]) + " " + hexByte (raw[2]) + " is no nibble pair");

    packet.push_back ((std::uint8_t) (raw[1] << 4 | raw[2]));

    // At 17 bytes a write packet is not complete: it continues to 530.
    if (packet.size() == packetSize && packet[14] == writeCommand)
        return {};   // a write block goes on with its data
    if (packet.size() == packetSize || packet.size() == blockSize)
        return packetComplete();
    return {};
}

UpgradeFirmware::Outcome UpgradeFirmware::bad (const juce::String& reason, int block)
{
    skipping = true;
    Outcome o;
    o.event = Event::badPacket;
    o.block = block;
    o.reason = reason;
    return o;
}

UpgradeFirmware::Outcome UpgradeFirmware::acknowledge (Event event, std::uint8_t command, bool silent, int block)
{
    Outcome o;
    o.event = event;
    o.block = block;
    o.answer = ! silent;
    // For the command named by wrongNoteFor, the answer carries wrongNote in place of the command
    // number.
    o.answerMessage = juce::MidiMessage (0x9F, command == faults.wrongNoteFor ? faults.wrongNote : command, answerVelocity);
    return o;
}

UpgradeFirmware::Outcome UpgradeFirmware::packetComplete()
{
    const bool isBlock = packet.size() == blockSize;
    const int blockIndex = blocks;
    if (isBlock && blockIndex == faults.corruptBlock)
        packet[packetSize + 5] ^= 0xFF;

    const auto complete = std::move (packet);
    // A bad packet sets skipping after this, so its trailing bytes stay ignored until the next
    // packet start.
    startPacket();

    for (size_t i = 0; i < 10; ++i)
        if (complete[i] != 0x55)
            return bad ("preamble byte " + juce::String ((int) i) + " is " + hexByte (complete[i]));
    for (size_t i = 0; i < 4; ++i)
        if (complete[10 + i] != header[i])
            return bad ("header byte " + juce::String ((int) (10 + i)) + " is " + hexByte (complete[10 + i]));

    const auto command = complete[14];
    const auto argument = complete[15];

    if (isBlock)
    {
        const auto where = " in block " + juce::String (blockIndex);
        if (complete[16] != 0)
            return bad ("header byte 16 is " + hexByte (complete[16]) + where, blockIndex);
        // The last byte of a block is the sum of the 529 bytes before it.
        if (sumOf (complete, blockSize - 1) != complete[blockSize - 1])
            return bad ("checksum" + where, blockIndex);
        if (! erased)
            return bad ("write before erase", blockIndex);
        // Only the low 8 bits are compared: block 256 must carry 0.
        if (argument != (blockIndex & 0xFF))
            return bad ("block number " + juce::String (argument) + ", expected " + juce::String (blockIndex & 0xFF), blockIndex);

        image.insert (image.end(), complete.begin() + packetSize, complete.begin() + packetSize + blockDataSize);
        ++blocks;
        return acknowledge (Event::blockWritten, writeCommand, blockIndex == faults.silentBlock, blockIndex);
    }

    // In a command packet, byte 16 is the checksum of the first 16 bytes.
    if (sumOf (complete, 16) != complete[16])
        return bad ("checksum of command " + hexByte (command));

    switch (command)
    {
        case connectCommand:
            if (argument != 0)
                return bad ("connect argument " + hexByte (argument));
            connected = true;
            return acknowledge (Event::connected, connectCommand, faults.silentConnect);

        case eraseCommand:
            if (! connected)
                return bad ("erase before connect");
            if (argument != 0x70 && argument != 0x71)
                return bad ("erase code " + hexByte (argument));
            erased = true;
            // An erase also restarts the block count and the image, so a second erase begins a new
            // upload from block 0.
            blocks = 0;
            image.clear();
            return acknowledge (Event::erased, eraseCommand, faults.silentErase);

        case resetCommand:
        {
            auto o = acknowledge (Event::reset, resetCommand, faults.silentReset);
            // This replaces the whole answer, so wrongNoteFor has no effect on the reset answer
            // when it is set.
            if (faults.resetVelocity127)
                o.answerMessage = juce::MidiMessage (0x9F, resetCommand, 127);
            return o;
        }

        default:
            return bad ("unknown command " + hexByte (command));
    }
}

juce::String UpgradeFirmware::flashedLine() const
{
    return "sim: flashed bytes=" + juce::String ((int) image.size())
         + " sha256=" + juce::String (sha256Hex (image.data(), image.size()));
}

} // namespace sim
