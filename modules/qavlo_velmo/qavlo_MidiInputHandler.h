#pragma once

#include "MidiPorts.h"
#include "qavlo_Pacing.h"
#include "qavlo_UploadPackets.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qavlo
{
// What an upload reports to the one who runs it: the wizard shows it in its window, the
// command-line tool on the terminal.
class UploadOwner
{
public:
    virtual ~UploadOwner() = default;
    // The product the upload is for; read once, when the handler is made.
    virtual int getCurrentProductId() const = 0;
    // progress = step / 5 + (done / total) x 0.2
    virtual void setPartialProgress2 (int step, int done, int total) = 0;
    virtual void setHeading (const juce::String& text) = 0;
    // Told just before the erase goes out: from here until the upload returns, an upload cut
    // short leaves the unit half-written, in upgrade mode.
    virtual void flashingBegins() {}
    // Asked before every message and every wait cycle of the upload (on the uploading thread):
    // true stops the upload at once, and nothing more is sent.
    virtual bool shouldStop() { return false; }
};

// Sends the buffer's events at once.
void sendMidiBuffer (midiports::Output&, const juce::MidiBuffer&);

// Uploads a firmware image to a unit in upgrade mode over its upgrade-mode port pair:
// connect, erase, one write per 512-byte block, reset, each acknowledged by the unit.
// The wizard knows it as FirmwareUpgradeComponent::MidiInputHandler.
//
// Acknowledgements arrive on the MIDI input thread and only set the atomic flags below;
// sendProgram runs on the message thread and polls them while it pumps the message loop.
class MidiInputHandler final : public juce::MidiInputCallback
{
public:
    explicit MidiInputHandler (UploadOwner& owner);
    ~MidiInputHandler() override;

    // Opens the input named portName (any letter case) and the output of exactly that name.
    void start (const juce::String& portName);
    bool isOpen() const;
    void stop();

    // Loads the image. A missing, unreadable or oversized file leaves size 0.
    void openProgram (const juce::File& file);
    std::int64_t getSize() const { return size; }
    const juce::File& getFile() const { return file; }
    // The SHA-256 of the loaded image (without the padding), as 64 lower-case hex digits.
    juce::String getImageSha256() const;

    int get_pid() const { return pid; }

    void resetStatusBits();
    struct StatusBits
    {
        bool resetAck, writeAck, eraseAck, connectAck, velocity127Seen;
    };
    StatusBits getStatusBits() const;

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override;
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

    juce::Result sendProgram();
    // What sendProgram returns when the owner stopped it.
    static constexpr const char* stoppedMessage = "The upload was stopped";
    // What it returns when the unit's port went away during the upload, which stops it at once.
    static constexpr const char* disconnectedMessage = "The unit was disconnected during the upload";
    // Whether the last upload ended because the unit's port went away.
    bool wasDisconnected() const { return disconnected; }

    // The waits and pauses, settable so that tests and benchmarks need not sit through the
    // unit's time-outs. The protocol's own values are the defaults.
    struct Timing
    {
        int waitCycleMs = 33;                 // one wait cycle pumps the message loop at most this long
        // Called with the pause's length in place of each pause after a pair, which then
        // takes no time; null: the pacing waits on the current pacing clock.
        std::function<void (int ms)> pause;
    };
    void setTiming (Timing);

    static constexpr int maxWaitCycles = 120;

private:
    using Flag = std::atomic<bool>;

    // True once the owner has asked to stop this upload.
    bool stopRequested();
    void sendPaced (const juce::MidiMessage&);
    void sendNotePaced (std::uint8_t byte);
    void afterMessageSent();
    void sendCommandPacket (const upload::Packet&);
    // Sends the packet, then waits a fresh count of cycles for its acknowledgement.
    bool sendCommandAndWait (const upload::Packet&, const Flag& ack);
    // Waits cycles until done() or until the shared cycle counter reaches its limit.
    bool waitCycles (const std::function<bool()>& done);
    void waitCycle (const std::function<bool()>& done);
    void pumpOnce();
    // While notes go out: shows the progress and pumps the message loop once, when the loop
    // has not run for showProgressEveryMs.
    void showProgressWhileSending (std::int64_t done, std::int64_t total);
    void reportProgress (int done, std::int64_t total);
    juce::Result failAndClear (const juce::String& message);

    UploadOwner& owner;
    std::unique_ptr<midiports::Input> input;
    std::unique_ptr<midiports::Output> output;
    juce::File file;
    std::vector<std::uint8_t> imageData;   // the file, then zeros up to a whole block
    std::int64_t size = 0;
    const int pid;
    Flag resetAck { false }, writeAck { false }, eraseAck { false }, connectAck { false },
        velocity127Seen { false };

    int cycleCounter = 0;   // shared by the waits of one upload
    // The message loop runs at least this often during an upload (when it last ran).
    static constexpr double showProgressEveryMs = 100.0;
    double lastPumpMs = 0;
    bool stopping = false;  // this upload was told to stop, or its unit has gone
    bool disconnected = false;
    std::unique_ptr<midiports::PortWatch> outputWatch; // while the ports are open
    std::unique_ptr<PacingClock> pauseCalls;   // set while timing.pause replaces the clock
    std::optional<PairPacer> pacer;            // shared by every message of one upload
    Timing timing;
    juce::MidiBuffer oneNote;

    JUCE_DECLARE_NON_COPYABLE (MidiInputHandler)
};

} // namespace qavlo
