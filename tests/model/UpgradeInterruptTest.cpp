// velmo upgrade under Ctrl+C, and the upgrade history it keeps.
#include "../PrivateHistory.h"
#include "../ScopedEnvironmentVariable.h"
#include "../UpgradeTestSupport.h"
#include "VelmoRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

using namespace upgradetest;

namespace
{
constexpr int commandMessages = 18;     // midiExtra and a 17-byte packet
constexpr int blockMessages = 530;
constexpr int writesBegin = 2 * commandMessages;

// Once the unit has taken some write blocks, runs `act` on the message thread, which the
// upload keeps pumping while it waits for acknowledgements. raise() there delivers the
// signal to that very thread before it returns, as a Ctrl+C from the terminal reaches the
// process. The unit answers a little late, so that the upload waits after every block.
class DuringTheWrites
{
public:
    DuringTheWrites (sim::UpgradableUnit& u, std::function<void()> act, int afterBlocks = 2) : unit (u)
    {
        const int when = (int) unit.getUpgradeModeMessages().size() + writesBegin + afterBlocks * blockMessages;
        unit.setUpgradeMessageHook ([this, when, act = std::move (act)] (int received)
        {
            if (received < when || posted.exchange (true))
                return;
            juce::MessageManager::callAsync ([this, act]
                                             {
                                                 act();
                                                 // The bus hands a message to the unit on the sending thread: this count is exact.
                                                 receivedWhenActed = (int) unit.getUpgradeModeMessages().size();
                                                 acted = true;
                                             });
        });
        sim::UpgradeFaults lateAnswers;
        lateAnswers.answerDelayMs = 5;
        unit.setUpgradeFaults (lateAnswers);
    }
    ~DuringTheWrites() { unit.setUpgradeMessageHook (nullptr); }

    std::atomic<bool> acted { false };
    std::atomic<int> receivedWhenActed { -1 };

private:
    sim::UpgradableUnit& unit;
    std::atomic<bool> posted { false };
};

void pressCtrlC() { std::raise (SIGINT); }

// A SIGINT, SIGTERM or SIGHUP that reaches the test while velmo does not hold them is taken
// here, so that such a fault fails the test instead of ending the test program.
struct SignalsCaughtByTheTest
{
    SignalsCaughtByTheTest()
    {
        struct sigaction ignoreIt {};
        ignoreIt.sa_handler = [] (int) {};
        sigemptyset (&ignoreIt.sa_mask);
        sigaction (SIGINT, &ignoreIt, &earlierInt);
        sigaction (SIGTERM, &ignoreIt, &earlierTerm);
        sigaction (SIGHUP, &ignoreIt, &earlierHup);
    }
    ~SignalsCaughtByTheTest()
    {
        sigaction (SIGINT, &earlierInt, nullptr);
        sigaction (SIGTERM, &earlierTerm, nullptr);
        sigaction (SIGHUP, &earlierHup, nullptr);
    }
    struct sigaction earlierInt {}, earlierTerm {}, earlierHup {};
};

// A table row's cells: the columns stand two blanks or more apart.
juce::StringArray columns (const juce::String& row)
{
    juce::StringArray cells;
    for (int start = 0; start < row.length();)
    {
        auto gap = row.indexOf (start, "  ");
        if (gap < 0)
            gap = row.length();
        cells.add (row.substring (start, gap));
        start = gap;
        while (start < row.length() && row[start] == ' ')
            ++start;
    }
    return cells;
}
} // namespace

TEST (VelmoUpgradeInterrupt, OneCtrlCDuringTheWritesIsHeldAndTheFlashCompletes)
{
    // A hang-up is no Ctrl+C: nobody is left to read the warning, nor to confirm it.
    const std::pair<const char*, std::function<void()>> interruptions[] {
        { "Ctrl+C", pressCtrlC },
        { "a hang-up, then Ctrl+C", [] { std::raise (SIGHUP); pressCtrlC(); } },
    };
    for (auto& [what, act] : interruptions)
    {
        const SignalsCaughtByTheTest caught;
        PrivateHistory history;
        SimulatedUnits units;
        auto& unit = units.addUnit (102);
        FirmwareFile f (8 * 512 + 100, "tessel4_v2.bin");

        const DuringTheWrites interrupt (unit, act);
        const auto run = velmo ({ "upgrade", f.file.getFullPathName() });
        ASSERT_TRUE (interrupt.acted) << what;
        EXPECT_EQ (run.code, 0) << what << ": " << run.err;
        EXPECT_EQ (run.out, "Your firmware has been upgraded!\n") << what;
        EXPECT_TRUE (run.err.contains ("\nInterrupting now leaves the unit in firmware upgrade mode, without working firmware. "
                                       "Press Ctrl+C again within 5 seconds to stop anyway.\n"))
            << what << ": " << run.err;
        ASSERT_TRUE (unit.waitUntilSettled (10000)) << what;
        EXPECT_EQ (units.reportText(), flashedLineFor (f.bytes) + "\n") << what;
        EXPECT_FALSE (unit.isInUpgradeMode()) << what;
        ASSERT_EQ (history.records().size(), 1u) << what;
        EXPECT_EQ (history.records()[0].outcome, "Your firmware has been upgraded!") << what;
    }
}

TEST (VelmoUpgradeInterrupt, ASecondCtrlCStopsTheUploadAndTheUnitCanBeFlashedAgain)
{
    const SignalsCaughtByTheTest caught;
    PrivateHistory history;
    SimulatedUnits units;
    auto& unit = units.addUnit (102);
    FirmwareFile f (8 * 512 + 100, "tessel4_v2.bin");

    juce::String historyDuringTheFlash;
    const DuringTheWrites interrupt (unit, [&]
                                     {
                                         historyDuringTheFlash = history.file().loadFileAsString();
                                         pressCtrlC();
                                         std::raise (SIGTERM);   // counts as a second Ctrl+C
                                     });
    auto run = velmo ({ "upgrade", f.file.getFullPathName() });
    ASSERT_TRUE (interrupt.acted);
    EXPECT_EQ (run.code, 130) << run.err;
    EXPECT_EQ (run.out, "");
    const auto flashAgain = "velmo upgrade " + f.file.getFullPathName() + " --pid 102";
    EXPECT_TRUE (run.err.endsWith ("\nThe upgrade was stopped: the unit is left in firmware upgrade mode. To flash it again, run\n    "
                                   + flashAgain + "\n"))
        << run.err;

    // The line was written before the erase, and says so while the flash runs.
    EXPECT_TRUE (historyDuringTheFlash.endsWith ("\tinterrupted\n")) << historyDuringTheFlash;

    // Nothing went out after the stop: no more blocks, no reset; the unit stays in upgrade
    // mode with nothing flashed.
    ASSERT_TRUE (unit.waitUntilSettled (10000));
    EXPECT_EQ ((int) unit.getUpgradeModeMessages().size(), interrupt.receivedWhenActed);
    EXPECT_LT (interrupt.receivedWhenActed, writesBegin + 9 * blockMessages);
    EXPECT_TRUE (unit.isInUpgradeMode());
    EXPECT_EQ (unit.getFlashCount(), 0);
    EXPECT_EQ (units.reportText(), "");

    // The command it printed flashes the unit.
    juce::StringArray again;
    again.addTokens (flashAgain, " ", {});
    again.remove (0);
    run = velmo (again);
    EXPECT_EQ (run.code, 0) << run.err;
    ASSERT_TRUE (unit.waitUntilSettled (10000));
    // (A block cut short by the stop is reported as a bad packet first.)
    EXPECT_TRUE (units.reportText().endsWith ("\n" + flashedLineFor (f.bytes) + "\n") || units.reportText() == flashedLineFor (f.bytes) + "\n")
        << units.reportText();
}

TEST (VelmoHistory, ListsEachUploadWithItsOutcomeNewestLast)
{
    const SignalsCaughtByTheTest caught;
    PrivateHistory history;
    EXPECT_EQ (velmo ({ "history" }).out, "No firmware upgrade recorded yet (" + history.file().getFullPathName() + ")\n");

    FirmwareFile good (1000, "tessel4_v2.bin");
    FirmwareFile other (2000, "tessel4_v3.bin");
    {
        SimulatedUnits units;
        auto& unit = units.addUnit (102);
        ASSERT_EQ (velmo ({ "upgrade", good.file.getFullPathName() }).code, 0);
        ASSERT_TRUE (unit.waitUntilSettled (10000));
    }
    {
        SimulatedUnits units;
        auto& unit = units.addUnit (102);
        sim::UpgradeFaults silentErase;
        silentErase.silentErase = true;
        unit.setUpgradeFaults (silentErase);
        ASSERT_EQ (velmo ({ "upgrade", other.file.getFullPathName() }).code, 1);
    }
    {
        SimulatedUnits units;
        auto& unit = units.addUnit (102);
        ASSERT_TRUE (units.switchToUpgradeMode (unit));
        const DuringTheWrites interrupt (unit, [] { pressCtrlC(); pressCtrlC(); }, 1);
        const auto run = velmo ({ "upgrade", other.file.getFullPathName(), "--pid", "102" });
        ASSERT_EQ (run.code, 130) << run.err;
    }

    const auto run = velmo ({ "history" });
    EXPECT_EQ (run.code, 0);
    EXPECT_EQ (run.err, "");
    const auto lines = run.outLines();
    ASSERT_EQ (lines.size(), 4) << run.out;
    const auto sha = [] (const FirmwareFile& f) { return qavlo::sha256Hex (f.bytes.data(), f.bytes.size()); };
    const struct { juce::String port; const FirmwareFile& image; juce::String outcome; } expected[] {
        { sim::SimulatedUnit::normalPortName (102), good, "Your firmware has been upgraded!" },
        { sim::SimulatedUnit::normalPortName (102), other, "Could not erase existing firmware" },
        { sim::UpgradableUnit::upgradePortName(), other, "interrupted" },
    };
    EXPECT_EQ (columns (lines[0]), (juce::StringArray { "TIME", "PRODUCT", "PORT", "SOURCE", "VERSION", "BYTES", "SHA-256", "OUTCOME" }));
    juce::Time previous;
    for (int i = 0; i < 3; ++i)
    {
        const auto row = columns (lines[i + 1]);
        const auto& e = expected[i];
        ASSERT_EQ (row.size(), 8) << lines[i + 1];
        const juce::StringArray cells { "Tessel 4 (102)", e.port, e.image.file.getFullPathName(), "-",
                                        juce::String ((int) e.image.bytes.size()), sha (e.image), e.outcome };
        EXPECT_EQ (row.joinIntoString ("|", 1), cells.joinIntoString ("|"));
        const auto time = juce::Time::fromISO8601 (row[0]);
        EXPECT_TRUE (row[0].endsWith ("Z") && time >= previous) << row[0];
        previous = time;
    }
}

TEST (VelmoHistory, SkipsADamagedLineWithAWarning)
{
    PrivateHistory history;
    const juce::String sha (juce::String::repeatedString ("ab", 32));
    const juce::String good1 ("2026-12-01T10:00:00Z\tTessel 4\t102\tTessel 4 MIDI 1\t/fw/a.bin\t\t1000\t" + sha + "\tinterrupted");
    const juce::String good2 ("2026-12-02T11:30:00Z\tTessel 5\t103\tTessel 5 MIDI 1\thttp://127.0.0.1/b.bin\t1.10\t2048\t" + sha
                              + "\tYour firmware has been upgraded!");
    const juce::StringArray damaged {
        "2026-12-01T10:00:00Z\tTessel 4\t102",                            // cut short
        "yesterday\tTessel 4\t102\tp\ts\t\t1000\t" + sha + "\tok",      // no time
        "2026-12-01T10:00:00Z\tTessel 4\t102\tp\ts\t\tmany\t" + sha + "\tok",   // no size
        "2026-12-01T10:00:00Z\tTessel 4\t102\tp\ts\t\t1000\tnot-a-digest\tok",
    };
    ASSERT_TRUE (history.file().getParentDirectory().createDirectory());
    ASSERT_TRUE (history.file().replaceWithText (good1 + "\n" + damaged.joinIntoString ("\n") + "\n" + good2 + "\n"));

    const auto run = velmo ({ "history" });
    EXPECT_EQ (run.code, 0);
    juce::String warnings;
    for (int line = 2; line <= 5; ++line)
        warnings << "velmo: line " << line << " of " << history.file().getFullPathName() << " is damaged; skipped\n";
    EXPECT_EQ (run.err, warnings);
    const auto lines = run.outLines();
    ASSERT_EQ (lines.size(), 3) << run.out;
    EXPECT_TRUE (lines[1].startsWith ("2026-12-01T10:00:00Z  Tessel 4 (102)  Tessel 4 MIDI 1  /fw/a.bin               -        1000")) << lines[1];
    EXPECT_TRUE (lines[2].endsWith ("  1.10     2048   " + sha + "  Your firmware has been upgraded!")) << lines[2];
}

TEST (VelmoHistory, AHistoryThatCannotBeWrittenDoesNotStopTheUpgrade)
{
    // A file where the history's folder should be.
    const juce::TemporaryFile blocker;
    ASSERT_TRUE (blocker.getFile().replaceWithText ("not a folder"));
    const ScopedEnvironmentVariable root ("VELMO_SETTINGS_ROOT", blocker.getFile().getFullPathName());

    SimulatedUnits units;
    auto& unit = units.addUnit (102);
    FirmwareFile f (1000, "tessel4_v2.bin");
    const auto run = velmo ({ "upgrade", f.file.getFullPathName() });
    EXPECT_EQ (run.code, 0) << run.err;
    EXPECT_EQ (run.out, "Your firmware has been upgraded!\n");
    EXPECT_TRUE (run.err.startsWith ("velmo: The upgrade history could not be written to " + blocker.getFile().getFullPathName()
                                     + "/tessel-velmo/upgrade-history.tsv; the upgrade goes on\n"))
        << run.err;
    ASSERT_TRUE (unit.waitUntilSettled (10000));
    EXPECT_EQ (units.reportText(), flashedLineFor (f.bytes) + "\n");
}

TEST (VelmoHistory, UploadsThatOverlapEachFinishTheirOwnLine)
{
    // Two units upgraded at once, by two programs: each line keeps its place and gets its own outcome.
    PrivateHistory history;
    qavlo::UpgradeRecord r;
    r.time = juce::Time (2026, 11, 13, 4, 5, 6, 0, false);
    r.productName = "Tessel 4";
    r.productId = 102;
    r.port = "odd\tport\nname";   // separators in a field must not split the line
    r.source = "/fw/a.bin";
    r.bytes = 1000;
    r.sha256 = juce::String::repeatedString ("0", 64);
    qavlo::UpgradeHistoryEntry first (r);
    r.productId = 103;
    qavlo::UpgradeHistoryEntry second (r);

    ASSERT_TRUE (first.begin().wasOk());
    ASSERT_TRUE (second.begin().wasOk());
    ASSERT_TRUE (second.finish ("Could not connect to hardware").wasOk());
    ASSERT_TRUE (first.finish ("Your firmware has been upgraded!").wasOk());

    const auto contents = qavlo::readUpgradeHistory();
    EXPECT_TRUE (contents.damagedLines.isEmpty());
    ASSERT_EQ (contents.records.size(), 2u);
    EXPECT_EQ (contents.records[0].productId, 102);
    EXPECT_EQ (contents.records[0].outcome, "Your firmware has been upgraded!");
    EXPECT_EQ (contents.records[1].productId, 103);
    EXPECT_EQ (contents.records[1].outcome, "Could not connect to hardware");
    EXPECT_EQ (contents.records[0].port, "odd port name");
    EXPECT_EQ (contents.records[0].timeText(), "2026-12-13T04:05:06Z");
}

// The unit pulled out in the middle of the upload: the upload stops there, naming the port,
// and the history says it was interrupted. Plugged in again, the unit is in upgrade mode, half
// written, and a second upload flashes it.
TEST (VelmoUpgradeInterrupt, AUnitPulledOutStopsTheUploadAtOnceAndTheHistorySaysInterrupted)
{
    const SignalsCaughtByTheTest caught;
    PrivateHistory history;
    FirmwareFile f (63000, "tessel4_v2.bin"); // takes half a minute: long after the unit goes
    const auto run = velmo ({ "upgrade", f.file.getFullPathName(), "--simulate", "Tessel 4:unplugged-after=3000" });
    EXPECT_EQ (run.code, 1) << run.err;
    EXPECT_EQ (run.out, "");
    EXPECT_TRUE (run.err.endsWith ("\nvelmo: cannot upgrade: Qavlo firmware upgrade MIDI 1: The unit was disconnected during the upload\n"))
        << run.err;
    ASSERT_EQ (history.records().size(), 1u);
    EXPECT_EQ (history.records()[0].outcome, "interrupted");
}
