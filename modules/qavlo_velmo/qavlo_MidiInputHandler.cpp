#include "qavlo_MidiInputHandler.h"

#include "FileKinds.h"
#include "qavlo_UploadPackets.h"
#include "qavlo_MessageLoop.h"
#include "qavlo_MidiExtra.h"
#include "qavlo_UpgradeHistory.h"

#include <algorithm>
#include <cmath>

namespace qavlo
{
namespace
{
// The clock of an upload whose pauses a test has replaced: each wait is one call of the
// replacement, and takes no time.
class PauseCallClock final : public PacingClock
{
public:
    explicit PauseCallClock (std::function<void (int)> p) : pause (std::move (p)) {}
    double nowMs() override { return now; }
    void waitUntilMs (double deadlineMs) override
    {
        pause ((int) std::lround (deadlineMs - now));
        now = deadlineMs;
    }

private:
    std::function<void (int)> pause;
    double now = 0;
};
} // namespace

void sendMidiBuffer (midiports::Output& out, const juce::MidiBuffer& buffer)
{
    out.sendBlockOfMessagesNow (buffer);
}

MidiInputHandler::MidiInputHandler (UploadOwner& o) : owner (o), pid (o.getCurrentProductId())
{
    resetStatusBits();
}

MidiInputHandler::~MidiInputHandler()
{
    outputWatch.reset();
    if (input != nullptr)
        input->stop();
    input.reset();
    output.reset();
}

void MidiInputHandler::start (const juce::String& portName)
{
    stop();
    const auto ports = midiports::currentBackend();
    input = midiports::openInputNamed (*ports, portName, this, true);
    const auto outputId = midiports::findOutput (*ports, portName);
    output = outputId.isNotEmpty() ? ports->openOutput (outputId) : nullptr;
    if (output != nullptr)
        outputWatch = std::make_unique<midiports::PortWatch> (ports, outputId, midiports::PortWatch::Kind::output);
    if (input != nullptr)
        input->start();
}

bool MidiInputHandler::isOpen() const { return input != nullptr && output != nullptr; }

void MidiInputHandler::stop()
{
    outputWatch.reset();
    if (input == nullptr)
        return;
    input->stop();
    input.reset();
    output.reset();
}

void MidiInputHandler::openProgram (const juce::File& f)
{
    size = 0;
    imageData.clear();
    imageData.shrink_to_fit();
    file = f;

    // An image can never be larger than the unit's flash: don't read a bigger file at all. A
    // FIFO or a device is no image either, and reading one could block or never end.
    if (! filekinds::isRegularFile (f) || f.getSize() > upload::maxImageSize)
        return;

    juce::FileInputStream stream (f);
    if (! stream.openedOk())
        return;
    juce::MemoryBlock contents;
    stream.readIntoMemoryBlock (contents, (ssize_t) upload::maxImageSize + 1);
    if (stream.getStatus().failed() || (std::int64_t) contents.getSize() > upload::maxImageSize)
        return;

    // The file, one zero byte, and zeros up to the end of the last block, which is sent whole.
    const auto length = (std::int64_t) contents.getSize();
    const auto blocks = (length + upload::blockDataSize) / upload::blockDataSize;
    imageData.assign ((size_t) (blocks * upload::blockDataSize), 0);
    std::copy_n (static_cast<const std::uint8_t*> (contents.getData()), (size_t) length, imageData.begin());
    size = length;
}

juce::String MidiInputHandler::getImageSha256() const { return sha256Hex (imageData.data(), (size_t) size); }

void MidiInputHandler::resetStatusBits()
{
    resetAck = false;
    writeAck = false;
    eraseAck = false;
    connectAck = false;
    velocity127Seen = false;
}

MidiInputHandler::StatusBits MidiInputHandler::getStatusBits() const
{
    return { resetAck, writeAck, eraseAck, connectAck, velocity127Seen };
}

void MidiInputHandler::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m)
{
    // Raw bytes: an acknowledgement with velocity 0 is still an acknowledgement, although
    // MIDI would read it as a note-off.
    if (m.getRawDataSize() < 3 || m.getRawData()[0] != 0x9F)
        return;
    const int note = m.getRawData()[1];
    const int velocity = m.getRawData()[2];

    if (velocity == 127)
    {
        velocity127Seen = true;
        return;
    }
    switch (note)
    {
        case upload::connectCommand: connectAck = true; break;
        case upload::eraseCommand:   eraseAck = true; break;
        case upload::writeCommand:   writeAck = true; break;
        case upload::resetCommand:   resetAck = true; break;
        default: break;
    }
}

void MidiInputHandler::setTiming (Timing t)
{
    timing = std::move (t);
    pauseCalls.reset();
    if (timing.pause)
        pauseCalls = std::make_unique<PauseCallClock> (timing.pause);
}

void MidiInputHandler::afterMessageSent() { pacer->messageSent(); }

bool MidiInputHandler::stopRequested()
{
    if (! stopping && outputWatch != nullptr && outputWatch->isGone())
        stopping = disconnected = true;
    if (! stopping && owner.shouldStop())
        stopping = true;
    return stopping;
}

void MidiInputHandler::sendPaced (const juce::MidiMessage& m)
{
    if (stopRequested())
        return;
    output->sendMessageNow (m);
    afterMessageSent();
}

void MidiInputHandler::sendNotePaced (std::uint8_t byte)
{
    if (stopRequested())
        return;
    oneNote.addEvent (upload::noteFor (byte), 0);
    sendMidiBuffer (*output, oneNote);
    oneNote.clear();
    afterMessageSent();
}

void MidiInputHandler::sendCommandPacket (const upload::Packet& packet)
{
    sendPaced (midiExtra());
    for (auto byte : packet)
        sendPaced (upload::noteFor (byte));
}

bool MidiInputHandler::sendCommandAndWait (const upload::Packet& packet, const Flag& ack)
{
    sendCommandPacket (packet);
    cycleCounter = 0;
    return waitCycles ([&ack] { return ack.load(); });
}

void MidiInputHandler::waitCycle (const std::function<bool()>& done)
{
    // A cycle ends early when what it waits for comes: an acknowledgement that arrives just
    // after a look would otherwise hold the next block back for the rest of the cycle, on
    // every block of the upload. The cycle counts as one all the same.
    pumpMessageLoopUntil (timing.waitCycleMs, done);
    lastPumpMs = juce::Time::getMillisecondCounterHiRes();
    ++cycleCounter;
}

bool MidiInputHandler::waitCycles (const std::function<bool()>& done)
{
    for (;;)
    {
        if (done())
            return true;
        if (stopRequested() || cycleCounter >= maxWaitCycles)
            return false;
        waitCycle (done);
    }
}

void MidiInputHandler::pumpOnce()
{
    pumpMessageLoop (0);
    lastPumpMs = juce::Time::getMillisecondCounterHiRes();
}

void MidiInputHandler::showProgressWhileSending (std::int64_t done, std::int64_t total)
{
    // A unit that answers at once never lets the waits pump the message loop, and a block
    // takes a quarter of a second to send: without this the window would freeze for the whole
    // upload, its bar and heading stale, and nothing the window system sends it answered.
    if (juce::Time::getMillisecondCounterHiRes() - lastPumpMs < showProgressEveryMs)
        return;
    reportProgress ((int) done, total);
    pumpOnce();
}

void MidiInputHandler::reportProgress (int done, std::int64_t total)
{
    // The last block's position runs past the total; the bar stops at full.
    owner.setPartialProgress2 (4, (int) std::min<std::int64_t> (done, total), (int) total);
}

juce::Result MidiInputHandler::failAndClear (const juce::String& message)
{
    resetStatusBits();
    return juce::Result::fail (disconnected ? juce::String (disconnectedMessage)
                               : stopping   ? juce::String (stoppedMessage)
                                            : message);
}

juce::Result MidiInputHandler::sendProgram()
{
    if (input == nullptr)
        return juce::Result::fail ("No MIDI input device is open");
    if (output == nullptr)
        return juce::Result::fail ("No MIDI output device is open");
    if (size < upload::minImageSize || size > upload::maxImageSize)
        return failAndClear ("Firmware may not exist!");

    resetStatusBits();
    stopping = disconnected = false;
    const std::int64_t total = size + 3;
    pacer.emplace (pauseCalls != nullptr ? *pauseCalls : currentPacingClock());
    lastPumpMs = juce::Time::getMillisecondCounterHiRes();
    reportProgress (0, total);
    owner.setHeading ("Connecting...");

    if (! sendCommandAndWait (upload::connectPacket(), connectAck))
        return failAndClear ("Could not connect to hardware");

    pumpOnce();
    reportProgress (1, total);
    owner.setHeading ("Erasing...");
    owner.flashingBegins();

    if (! sendCommandAndWait (upload::erasePacket (pid), eraseAck))
        return failAndClear ("Could not erase existing firmware");

    pumpOnce();
    reportProgress (2, total);
    owner.setHeading ("Installing...");

    int blockNumber = 0;
    for (std::int64_t position = 0; position < size;)
    {
        const auto block = upload::writeBlock (blockNumber, imageData.data() + position);
        position += upload::blockDataSize;
        ++blockNumber;

        // Cleared before the block goes out: a quick unit answers while its last note is
        // still being paced, and that answer must not be lost.
        writeAck = false;
        const auto blockStart = position - upload::blockDataSize;
        for (size_t i = 0; i < block.size(); ++i)
        {
            sendNotePaced (block[i]);
            // The image bytes of this block that went out so far.
            const auto sent = std::clamp<std::int64_t> ((std::int64_t) i + 1 - upload::packetSize, 0, upload::blockDataSize);
            showProgressWhileSending (blockStart + sent, total);
        }

        // Stage one goes on from where earlier waits left the counter; stage two always
        // allows the full number of cycles.
        const auto written = [this] { return writeAck.load(); };
        if (! waitCycles (written))
        {
            cycleCounter = 0;
            if (! waitCycles (written))
            {
                cycleCounter = 0;
                return failAndClear ("Could not write new firmware");
            }
        }
        reportProgress ((int) position, total);
    }

    pumpOnce();
    owner.setHeading ("Resetting...");

    resetAck = false;
    sendCommandPacket (upload::resetPacket());
    cycleCounter = 0;
    // A unit restarts after the reset, its ports going away: from here that is no fault.
    outputWatch.reset();
    // A unit may restart without answering; the reset counts as done when the wait runs out.
    waitCycles ([this] { return resetAck.load() || velocity127Seen.load(); });

    if (stopping)
        return failAndClear (stoppedMessage);
    if (! resetAck && velocity127Seen)
        return failAndClear ("Your firmware has been upgraded! Power off your unit and wait for 5 seconds, "
                             "then turn back on for changes to take effect");

    resetStatusBits();
    pumpOnce();
    return juce::Result::ok();
}

} // namespace qavlo
