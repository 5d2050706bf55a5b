#include "../UpgradeTestSupport.h"
#include "Sha256.h"
#include "qavlo_UploadPackets.h"

#include <gtest/gtest.h>

using namespace upgradetest;
namespace upload = qavlo::upload;

namespace
{
juce::String hexOfPacket (const upload::Packet& p) { return juce::String::toHexString (p.data(), (int) p.size()).toUpperCase(); }

const juce::String preamble = "55 55 55 55 55 55 55 55 55 55 ";

// The notes of a 17-byte packet with the marker ahead, as the unit must see them.
std::vector<juce::String> onTheWire (const upload::Packet& p)
{
    std::vector<juce::String> notes { "8F 7F 7F" };
    for (auto b : p)
        notes.push_back (hexOf (upload::noteFor (b)));
    return notes;
}

std::vector<juce::String> hexOfRange (const std::vector<juce::MidiMessage>& messages, size_t from, size_t count)
{
    std::vector<juce::String> hex;
    for (size_t i = from; i < from + count && i < messages.size(); ++i)
        hex.push_back (hexOf (messages[i]));
    return hex;
}

sim::UpgradeFaults answersLateBy (int ms)
{
    sim::UpgradeFaults f;
    f.answerDelayMs = ms;
    return f;
}

// One unit of the product, already in upgrade mode, and a handler on its upgrade-mode ports.
struct UploadSetup
{
    explicit UploadSetup (int pid = 102, int waitCycleMs = 2, const sim::UpgradeFaults& faults = {}) : owner (pid)
    {
        auto& u = units.addUnit (pid);
        unit = &u;
        u.setUpgradeFaults (faults);
        EXPECT_TRUE (units.switchToUpgradeMode (u));
        handler = std::make_unique<qavlo::MidiInputHandler> (owner);
        handler->setTiming ({ waitCycleMs, [] (int) {} });
        handler->start (sim::UpgradableUnit::upgradePortName());
        EXPECT_TRUE (handler->isOpen());
    }

    juce::Result upload (const FirmwareFile& f)
    {
        handler->openProgram (f.file);
        auto result = handler->sendProgram();
        unit->waitUntilSettled (5000);
        return result;
    }

    SimulatedUnits units;
    RecordingOwner owner;
    sim::UpgradableUnit* unit = nullptr;
    std::unique_ptr<qavlo::MidiInputHandler> handler;
};
} // namespace

TEST (UploadPackets, CommandPacketsCarryTheirChecksums)
{
    EXPECT_EQ (hexOfPacket (upload::connectPacket()), preamble + "1D 03 00 49 7F 00 3A");
    EXPECT_EQ (hexOfPacket (upload::resetPacket()), preamble + "1D 03 00 49 02 00 BD");
    EXPECT_EQ (hexOfPacket (upload::erasePacket (130)), preamble + "1D 03 00 49 00 71 2C");
    EXPECT_EQ (hexOfPacket (upload::erasePacket (101)), preamble + "1D 03 00 49 00 70 2B");

    const std::pair<int, int> eraseCodes[] { { 94, 0x71 }, { 130, 0x71 }, { 182, 0x71 }, { 183, 0x71 },
                                             { 0, 0x70 }, { 101, 0x70 }, { 199, 0x70 }, { -1, 0x70 },
                                             { 200, 0x70 }, { 2000, 0x70 } };
    for (auto [pid, code] : eraseCodes)
        EXPECT_EQ (upload::eraseCodeFor (pid), code) << "product " << pid;
}

TEST (UploadPackets, WriteBlockHasHeaderDataAndChecksum)
{
    std::vector<std::uint8_t> data (512);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (std::uint8_t) (i * 7);
    const auto block = upload::writeBlock (300, data.data());

    ASSERT_EQ (block.size(), 530u);
    EXPECT_EQ (juce::String::toHexString (block.data(), 17).toUpperCase(), preamble + "1D 03 00 49 01 2C 00");
    EXPECT_TRUE (std::equal (data.begin(), data.end(), block.begin() + 17));
    EXPECT_EQ (block[529], upload::checksumOf (block.data(), 529));
    EXPECT_EQ (hexOf (upload::noteFor (0xA7)), "9F 0A 07");
}

TEST (UploadHandler, DecodesAcknowledgementsByNoteAndVelocity)
{
    RecordingOwner owner;
    qavlo::MidiInputHandler handler (owner);
    struct Case { juce::MidiMessage message; bool connect, erase, write, reset, v127; };
    const Case cases[] {
        { juce::MidiMessage (0x9F, 0x7F, 0x00), true, false, false, false, false },
        { juce::MidiMessage (0x9F, 0x00, 0x05), false, true, false, false, false },
        { juce::MidiMessage (0x9F, 0x01, 0x40), false, false, true, false, false },
        { juce::MidiMessage (0x9F, 0x02, 0x7E), false, false, false, true, false },
        { juce::MidiMessage (0x9F, 0x01, 0x7F), false, false, false, false, true },
        { juce::MidiMessage (0x9F, 0x05, 0x7F), false, false, false, false, true },
        { juce::MidiMessage (0x9F, 0x05, 0x01), false, false, false, false, false },
        { juce::MidiMessage (0x9E, 0x01, 0x01), false, false, false, false, false },   // channel 15
        { juce::MidiMessage (0x8F, 0x01, 0x01), false, false, false, false, false },   // note-off
        { juce::MidiMessage::controllerEvent (16, 1, 1), false, false, false, false, false },
    };
    for (auto& c : cases)
    {
        handler.resetStatusBits();
        handler.handleIncomingMidiMessage (nullptr, c.message);
        const auto bits = handler.getStatusBits();
        const auto what = hexOf (c.message);
        EXPECT_EQ (bits.connectAck, c.connect) << what;
        EXPECT_EQ (bits.eraseAck, c.erase) << what;
        EXPECT_EQ (bits.writeAck, c.write) << what;
        EXPECT_EQ (bits.resetAck, c.reset) << what;
        EXPECT_EQ (bits.velocity127Seen, c.v127) << what;
    }
}

TEST (UploadHandler, RefusesWithoutPortsOrImage)
{
    SimulatedUnits units;
    auto& unit = units.addUnit (102);
    ASSERT_TRUE (units.switchToUpgradeMode (unit));
    RecordingOwner owner;
    qavlo::MidiInputHandler handler (owner);
    FirmwareFile good (1000);
    handler.openProgram (good.file);

    EXPECT_EQ (handler.sendProgram().getErrorMessage(), "No MIDI input device is open");

    // The input is found in any letter case, the output only under its exact name.
    handler.start (sim::UpgradableUnit::upgradePortName().toUpperCase());
    EXPECT_FALSE (handler.isOpen());
    EXPECT_EQ (handler.sendProgram().getErrorMessage(), "No MIDI output device is open");

    handler.start (sim::UpgradableUnit::upgradePortName());
    ASSERT_TRUE (handler.isOpen());
    const int badSizes[] { 0, 511, 63488, 200000 };
    for (int size : badSizes)
    {
        FirmwareFile f (size);
        handler.openProgram (f.file);
        EXPECT_EQ (handler.getSize(), size > 63487 ? 0 : size);   // an oversized file is not read at all
        EXPECT_EQ (handler.sendProgram().getErrorMessage(), "Firmware may not exist!") << size;
    }
    handler.openProgram (good.folder.getChildFile ("missing.bin"));
    EXPECT_EQ (handler.sendProgram().getErrorMessage(), "Firmware may not exist!");
    EXPECT_TRUE (unit.getUpgradeModeMessages().empty());

    handler.stop();
    EXPECT_FALSE (handler.isOpen());
}

TEST (UploadHandler, ImagesArriveBitExact)
{
    const int sizes[] { 512, 513, 63487 };
    for (int size : sizes)
    {
        UploadSetup setup;
        FirmwareFile f (size);
        const auto result = setup.upload (f);
        ASSERT_TRUE (result.wasOk()) << size << ": " << result.getErrorMessage();

        const auto flashed = setup.unit->getFlashedImage();
        const size_t blocks = (size_t) (size + 511) / 512;
        ASSERT_EQ (flashed.size(), blocks * 512) << size;
        EXPECT_TRUE (std::equal (f.bytes.begin(), f.bytes.end(), flashed.begin())) << size;
        EXPECT_TRUE (std::all_of (flashed.begin() + size, flashed.end(), [] (auto b) { return b == 0; }));
        EXPECT_EQ (setup.unit->getUpgradeModeMessages().size(), 3 * 18 + blocks * 530);

        EXPECT_TRUE (setup.units.reportText().contains ("sim: flashed bytes=" + juce::String ((int) flashed.size())
                                                        + " sha256=" + sim::sha256Hex (flashed.data(), flashed.size()) + "\n"));
        EXPECT_EQ (setup.owner.headings.joinIntoString ("|"), "Connecting...|Erasing...|Installing...|Resetting...");
        EXPECT_LE (setup.owner.maxProgress, 1.0) << size;   // never past the end
        EXPECT_GT (setup.owner.maxProgress, 0.99) << size;
        EXPECT_FALSE (setup.unit->isInUpgradeMode());   // back in normal mode after the reset
        EXPECT_EQ (setup.unit->getPortName(), sim::SimulatedUnit::normalPortName (102));
    }
}

TEST (UploadHandler, SendsThePacketsOfTheProduct)
{
    for (int pid : { 130, 101 })
    {
        UploadSetup setup (pid);
        FirmwareFile f (512);
        ASSERT_TRUE (setup.upload (f).wasOk());
        const auto sent = setup.unit->getUpgradeModeMessages();
        EXPECT_EQ (hexOfRange (sent, 0, 18), onTheWire (upload::connectPacket()));
        EXPECT_EQ (hexOfRange (sent, 18, 18), onTheWire (upload::erasePacket (pid)));
        EXPECT_EQ (hexOfRange (sent, 36 + 530, 18), onTheWire (upload::resetPacket()));
    }
    // The connect packet spelled out once, as the unit reads it.
    const std::vector<juce::String> connect { "8F 7F 7F", "9F 05 05", "9F 05 05", "9F 05 05", "9F 05 05", "9F 05 05",
                                              "9F 05 05", "9F 05 05", "9F 05 05", "9F 05 05", "9F 05 05", "9F 01 0D",
                                              "9F 00 03", "9F 00 00", "9F 04 09", "9F 07 0F", "9F 00 00", "9F 03 0A" };
    EXPECT_EQ (onTheWire (upload::connectPacket()), connect);
}

TEST (UploadHandler, PausesAfterEverySecondMessage)
{
    UploadSetup setup;
    std::vector<size_t> countsAtPauses;
    setup.handler->setTiming ({ 2, [&] (int ms) {
                                   EXPECT_EQ (ms, 1);
                                   countsAtPauses.push_back (setup.unit->getUpgradeModeMessages().size());
                                   // A real pause gives a quick unit time to answer the packet
                                   // whose last note just went out; that answer must count.
                                   setup.units.getBus().waitUntilDelivered();
                               } });
    FirmwareFile f (1024);
    ASSERT_TRUE (setup.upload (f).wasOk());

    const size_t total = 3 * 18 + 2 * 530;
    ASSERT_EQ (countsAtPauses.size(), total / 2);
    for (size_t i = 0; i < countsAtPauses.size(); ++i)
        ASSERT_EQ (countsAtPauses[i], 2 * (i + 1)) << "pause " << i;
}

TEST (UploadHandler, EachFaultGivesItsTextAndNothingMoreIsSent)
{
    struct Case
    {
        const char* name;
        sim::UpgradeFaults faults;
        const char* text;
        size_t messagesSeen;   // by the unit, up to the failure
        const char* report;
    };
    auto fault = [] (auto set) { sim::UpgradeFaults f; set (f); return f; };
    const Case cases[] {
        { "connect", fault ([] (auto& f) { f.silentConnect = true; }), "Could not connect to hardware", 18, "" },
        { "erase", fault ([] (auto& f) { f.silentErase = true; }), "Could not erase existing firmware", 36, "" },
        { "block 1", fault ([] (auto& f) { f.silentBlock = 1; }), "Could not write new firmware", 36 + 2 * 530, "" },
        { "checksum", fault ([] (auto& f) { f.corruptBlock = 0; }), "Could not write new firmware", 36 + 530,
          "sim: bad packet checksum in block 0\n" },
        { "vanish", fault ([] (auto& f) { f.vanishAtBlock = 1; }), "The unit was disconnected during the upload", 36 + 2 * 530, "" },
    };
    for (auto& c : cases)
    {
        UploadSetup setup;
        setup.unit->setUpgradeFaults (c.faults);
        FirmwareFile f (1500);
        const auto result = setup.upload (f);
        EXPECT_EQ (result.getErrorMessage(), c.text) << c.name;
        EXPECT_EQ (setup.unit->getUpgradeModeMessages().size(), c.messagesSeen) << c.name;
        EXPECT_EQ (setup.units.reportText(), c.report) << c.name;
        const auto bits = setup.handler->getStatusBits();
        EXPECT_FALSE (bits.connectAck || bits.eraseAck || bits.writeAck || bits.resetAck || bits.velocity127Seen);
        EXPECT_EQ (setup.unit->getFlashCount(), 0);
    }

    // A later upload starts again with the connect packet.
    UploadSetup setup;
    setup.unit->setUpgradeFaults (fault ([] (auto& f) { f.silentConnect = true; }));
    FirmwareFile f (600);
    EXPECT_FALSE (setup.upload (f).wasOk());
    EXPECT_FALSE (setup.handler->sendProgram().wasOk());
    EXPECT_EQ (hexOfRange (setup.unit->getUpgradeModeMessages(), 18, 18), onTheWire (upload::connectPacket()));
}

TEST (UploadHandler, ResetAnswers)
{
    {
        // Velocity 127 instead of the reset acknowledgement: the unit wants a power cycle.
        UploadSetup setup;
        setup.unit->setUpgradeFaults (sim::UpgradeFaults { false, false, -1, false, true });
        FirmwareFile f (700);
        EXPECT_EQ (setup.upload (f).getErrorMessage(),
                   "Your firmware has been upgraded! Power off your unit and wait for 5 seconds, then turn back on for "
                   "changes to take effect");
        EXPECT_EQ (setup.unit->getFlashCount(), 1);
    }
    {
        // No answer to the reset at all: the wait runs out and the upload counts as done.
        UploadSetup setup;
        setup.unit->setUpgradeFaults (sim::UpgradeFaults { false, false, -1, true });
        FirmwareFile f (700);
        EXPECT_TRUE (setup.upload (f).wasOk());
        EXPECT_EQ (setup.unit->getFlashCount(), 1);
    }
}

TEST (UploadHandler, LateAnswersWithinTheWaitsStillSucceed)
{
    // Answers 60 ms late against waits of at least 120 cycles of 1 ms: the write wait's second
    // stage catches what its first stage may have missed.
    UploadSetup setup (102, 1, answersLateBy (60));
    FirmwareFile f (1100);
    const auto result = setup.upload (f);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (setup.unit->getFlashedImage().size(), 3u * 512);
}

TEST (UploadHandler, AnAnswerEndsTheWaitCycleItCameIn)
{
    // Every answer comes a moment after the handler first looks for it, inside a wait cycle of
    // ten minutes: were a cycle to run its whole length, this upload would not end.
    UploadSetup setup (102, 10 * 60 * 1000, answersLateBy (5));
    FirmwareFile f (1100);
    const auto result = setup.upload (f);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (setup.unit->getFlashedImage().size(), 3u * 512);
}

TEST (UploadHandler, AnAnswerAfterTheWaitFailsAndDoesNotConfuseTheNextUpload)
{
    // Waits of 120 cycles of 1 ms against an answer 1.5 s late.
    UploadSetup setup (102, 1, answersLateBy (1500));
    FirmwareFile f (600);
    EXPECT_EQ (setup.upload (f).getErrorMessage(), "Could not connect to hardware");

    // The late answer has come in by now; the next upload waits for answers of its own.
    setup.unit->setUpgradeFaults ({});
    const auto result = setup.upload (f);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (setup.unit->getFlashCount(), 1);
}

TEST (UploadHandler, UnitsThatAnswerTwiceOrWithTheWrongNote)
{
    struct Case
    {
        const char* name;
        sim::UpgradeFaults faults;
        const char* text;      // empty: the upload succeeds
        size_t messagesSeen;   // by the unit, up to the failure
    };
    auto fault = [] (auto set) { sim::UpgradeFaults f; set (f); return f; };
    const size_t all = 3 * 18 + 3 * 530;
    const Case cases[] {
        { "twice", fault ([] (auto& f) { f.answerCopies = 2; }), "", all },
        { "twice and late", fault ([] (auto& f) { f.answerCopies = 2; f.answerDelayMs = 5; }), "", all },
        { "connect as erase", fault ([] (auto& f) { f.wrongNoteFor = 0x7F; f.wrongNote = 0x00; }),
          "Could not connect to hardware", 18 },
        { "erase as write", fault ([] (auto& f) { f.wrongNoteFor = 0x00; f.wrongNote = 0x01; }),
          "Could not erase existing firmware", 36 },
        { "write as reset", fault ([] (auto& f) { f.wrongNoteFor = 0x01; f.wrongNote = 0x02; }),
          "Could not write new firmware", 36 + 530 },
        // Like no answer at all: the reset counts as done when its wait runs out.
        { "reset as connect", fault ([] (auto& f) { f.wrongNoteFor = 0x02; f.wrongNote = 0x7F; }), "", all },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UploadSetup setup;
        setup.unit->setUpgradeFaults (c.faults);
        FirmwareFile f (1500);
        const auto result = setup.upload (f);
        EXPECT_EQ (result.getErrorMessage(), c.text);
        EXPECT_EQ (setup.unit->getUpgradeModeMessages().size(), c.messagesSeen);
        EXPECT_EQ (setup.unit->getFlashCount(), result.wasOk() ? 1 : 0);
        if (result.wasOk())
        {
            EXPECT_TRUE (std::equal (f.bytes.begin(), f.bytes.end(), setup.unit->getFlashedImage().begin()));
        }
    }
}


TEST (UploadHandler, PortsVanishingAtAnyStepStopTheUploadAtOnce)
{
    // Unplugged in the middle of the connect packet, the erase packet or the second block: the
    // upload stops there and says so, rather than waiting out the unit's silence.
    for (int afterMessages : { 10, 18 + 10, 36 + 530 + 200 })
    {
        UploadSetup setup;
        setup.unit->vanishAfterMessages (afterMessages);
        FirmwareFile f (1500);
        EXPECT_EQ (setup.upload (f).getErrorMessage(), "The unit was disconnected during the upload") << afterMessages;
        EXPECT_TRUE (setup.handler->wasDisconnected());
        EXPECT_FALSE (setup.unit->hasPorts());
        setup.handler->stop();
    }

    // A unit that restarts at the reset without answering has done what it should.
    UploadSetup setup;
    FirmwareFile f (600);
    sim::UpgradeFaults silentReset;
    silentReset.silentReset = true;
    setup.unit->setUpgradeFaults (silentReset);
    EXPECT_TRUE (setup.upload (f).wasOk());
    EXPECT_FALSE (setup.handler->wasDisconnected());
}

// The window shows the upload moving, and answers the window manager, while a unit answers
// every block at once, so that the waits never need to pump the message loop: a timer of the
// message thread sees the progress change several times for each second the writes take.
TEST (UploadHandler, TheMessageLoopSeesTheProgressMoveDuringTheWrites)
{
    UploadSetup setup;
    setup.handler->setTiming ({});   // the real pacing: a block takes about a quarter of a second

    struct ProgressWatch final : juce::Timer
    {
        explicit ProgressWatch (const RecordingOwner& o) : owner (o) { startTimer (10); }
        ~ProgressWatch() override { stopTimer(); }
        void timerCallback() override
        {
            if (owner.maxProgress != seen)
                ++changes;
            seen = owner.maxProgress;
        }
        const RecordingOwner& owner;
        double seen = 0.0;
        int changes = 0;
    };

    FirmwareFile f (16 * 512);
    setup.handler->openProgram (f.file);
    ProgressWatch watch (setup.owner);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (setup.handler->sendProgram().wasOk());
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    // At least five changes a second are asked for; half of that leaves room for a busy machine.
    EXPECT_GE (watch.changes, seconds * 5 / 2) << watch.changes << " changes in " << seconds << " s";
    EXPECT_TRUE (setup.unit->waitUntilSettled (5000));
    EXPECT_EQ (setup.unit->getFlashCount(), 1);
}
