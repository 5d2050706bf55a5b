#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace sim
{
// Faults a simulated unit can show on demand in upgrade mode. Block numbers count from 0.
struct UpgradeFaults
{
    bool silentConnect = false;   // no answer to connect
    bool silentErase = false;     // no answer to erase
    int silentBlock = -1;         // no answer to this write block
    bool silentReset = false;     // no answer to reset
    bool resetVelocity127 = false; // answers reset with velocity 127
    int vanishAtBlock = -1;       // the ports vanish for good when this block arrives
    int corruptBlock = -1;        // one byte of this block arrives damaged, as on a bad cable
    int answerDelayMs = 0;        // every answer comes this late
    int answerCopies = 1;         // every answer comes this many times
    int wrongNoteFor = -1;        // the answer to this command (7F, 00, 01 or 02) carries wrongNote
    int wrongNote = 0;
};

// The firmware of a unit in upgrade mode, seen from outside: it reassembles the note-encoded
// packets, checks preamble, header and checksums, rebuilds the uploaded image and says what
// it would answer. No ports, no threads: the unit around it does the talking.
class UpgradeFirmware
{
public:
    enum class Event
    {
        none,          // a byte of a packet still in flight, or a message of no interest
        connected,
        erased,
        blockWritten,
        reset,
        badPacket
    };

    struct Outcome
    {
        Event event = Event::none;
        int block = -1;           // for blockWritten (and a bad block), its index
        bool answer = false;      // whether to acknowledge (faults may keep the unit silent)
        juce::MidiMessage answerMessage;
        juce::String reason;      // for badPacket
    };

    explicit UpgradeFirmware (UpgradeFaults faults = {});

    // Feeds one message from the program.
    Outcome receive (const juce::MidiMessage&);

    // The image as flashed: 512 bytes per block received since the last erase.
    const std::vector<std::uint8_t>& flashedImage() const { return image; }
    bool wasErased() const { return erased; }
    // "sim: flashed bytes=<n> sha256=<hex>"
    juce::String flashedLine() const;

    const UpgradeFaults& getFaults() const { return faults; }

private:
    Outcome packetComplete();
    Outcome bad (const juce::String& reason, int block = -1);
    Outcome acknowledge (Event, std::uint8_t command, bool silent, int block = -1);
    void startPacket();

    UpgradeFaults faults;
    std::vector<std::uint8_t> packet;   // the bytes of the packet being received
    bool skipping = false;              // after a bad packet: ignore bytes until the next packet
    bool connected = false, erased = false;
    int blocks = 0;
    std::vector<std::uint8_t> image;
};

} // namespace sim
