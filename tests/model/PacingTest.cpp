#include "../UpgradeTestSupport.h"
#include "../VirtualOutputs.h"
#include "StoreSnapshot.h"
#include "VantryImpl.h"
#include "PreciseWakeUps.h"
#include "qavlo_Pacing.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <thread>

namespace
{
// Time that moves only when something waits: a wait ends at its deadline plus the lateness
// set for it, as a sleeping thread that the system wakes late.
struct FakeClock final : qavlo::PacingClock
{
    double nowMs() override { return now; }
    void waitUntilMs (double deadlineMs) override
    {
        waits.push_back (deadlineMs - now);
        now = std::max (now, deadlineMs) + lateness[(int) waits.size() - 1];
        if (onWait)
            onWait();
    }

    double now = 1000.0;
    std::map<int, double> lateness;   // by wait number; on time otherwise
    std::vector<double> waits;        // how far ahead each deadline lay
    std::function<void()> onWait;
};

// A system sleep that wakes late by the amount `lateness` gives for each sleep in turn.
// Reading the clock takes a moment, as it does for a thread that spins on it.
struct LateSleeper final : qavlo::SleepingClock
{
    static constexpr double readMs = 1.0 / 1024;

    double nowMs() override
    {
        lastRead = now;
        now += readMs;
        return lastRead;
    }
    void sleepUntilMs (double wakeMs) override
    {
        EXPECT_GT (wakeMs, now) << "a sleep that needs no sleeping";
        now = wakeMs + lateness (sleeps++);
    }

    double now = 1000.0, lastRead = 0;
    int sleeps = 0;
    std::function<double (int)> lateness;
};

struct Capture final : midiports::VirtualMidiBus::Device
{
    void receivedFromHost (int, const juce::MidiMessage&) override { ++count; }
    int count = 0;
};
} // namespace

TEST (PairPacer, GapsAfterPairsAreNeverShortAndLateWakeUpsAreNotMadeUp)
{
    FakeClock clock;
    // Binary fractions keep the arithmetic exact.
    clock.lateness = { { 3, 4.0 }, { 4, 0.25 }, { 10, 0.0625 } };
    qavlo::PairPacer pacer (clock);

    // Each send takes a little time; the pause counts from when the message has gone out.
    constexpr double sendMs = 1.0 / 64;
    std::vector<double> startedAt, doneAt;
    auto send = [&] {
        startedAt.push_back (clock.now);
        clock.now += sendMs;
        doneAt.push_back (clock.now);
    };

    send();
    pacer.holdAfterMessage (2.0);
    for (int i = 0; i < 40; ++i)
    {
        send();
        pacer.messageSent();
    }

    ASSERT_EQ (clock.waits.size(), 21u);
    EXPECT_EQ (startedAt[1] - doneAt[0], 2.0);
    for (size_t i = 1; i + 1 < startedAt.size(); ++i)
    {
        const double gap = startedAt[i + 1] - doneAt[i];
        if (i % 2 == 1)
        {
            EXPECT_EQ (gap, 0.0) << "inside pair " << i;
            continue;
        }
        // Exactly the pause plus its own lateness: nothing is taken off a later pause.
        const int wait = (int) i / 2;
        EXPECT_EQ (gap, 1.0 + clock.lateness[wait]) << "after message " << i;
        EXPECT_EQ (clock.waits[(size_t) wait], 1.0) << "wait " << wait;
    }
}

TEST (PairPacer, SystemClockNeverReturnsBeforeTheDeadline)
{
    auto& clock = qavlo::systemPacingClock();
    for (double ahead : { -1.0, 0.0, 0.01, 0.1, 0.2, 0.5, 1.0, 2.0 })
    {
        const double deadline = clock.nowMs() + ahead;
        clock.waitUntilMs (deadline);
        EXPECT_GE (clock.nowMs(), deadline) << ahead;
    }
}

TEST (PairPacer, AThreadThatPacesAsksForWakeUpsOnTime)
{
    // On a thread of its own, as a send runs: the request holds for that thread alone.
    const long here = precisewakeups::allowedDelayNs();
    if (here < 0)
        GTEST_SKIP() << "the system does not say how late it may wake a thread";
    long there = 0;
    std::thread pacing ([&there]
    {
        auto& sleeper = qavlo::systemSleepingClock();
        sleeper.sleepUntilMs (sleeper.nowMs() + 0.1);
        there = precisewakeups::allowedDelayNs();
    });
    pacing.join();
    EXPECT_EQ (there, 1);
    EXPECT_EQ (precisewakeups::allowedDelayNs(), here);
}

TEST (PairPacer, TransferPausesOnTheCurrentClock)
{
    StoreSnapshot saved;
    resetStoreToStartState();
    VirtualOutputs outputs;
    Capture capture;
    outputs.getBus().addPortPair ("Capture", &capture);

    FakeClock clock;
    std::vector<int> sentAtWaits;
    clock.onWait = [&] { sentAtWaits.push_back (capture.count); };
    {
        qavlo::ScopedPacingClock useFake (clock);
        auto& store = *Vantry::getInstance();
        store.setCurrentOutputDevice ("Capture");
        EXPECT_TRUE (store.sendCurrentMapping().wasOk());
    }
    saved.restore();

    // 2 ms after the header and marker, then 1 ms after every second message up to the end.
    ASSERT_EQ (clock.waits.size(), 73u);
    EXPECT_EQ (clock.waits[0], 2.0);
    EXPECT_EQ (sentAtWaits[0], 2);
    for (size_t i = 1; i < clock.waits.size(); ++i)
    {
        EXPECT_EQ (clock.waits[i], 1.0) << i;
        EXPECT_EQ (sentAtWaits[i], 2 + 2 * (int) i) << i;
    }
    EXPECT_EQ (clock.now, 1000.0 + 74.0);
}

TEST (PairPacer, UploadPausesOnTheCurrentClock)
{
    upgradetest::SimulatedUnits units;
    auto& unit = units.addUnit (102);
    ASSERT_TRUE (units.switchToUpgradeMode (unit));
    upgradetest::RecordingOwner owner;
    qavlo::MidiInputHandler handler (owner);
    handler.setTiming ({ 2, {} });
    handler.start (sim::UpgradableUnit::upgradePortName());
    upgradetest::FirmwareFile image (512);
    handler.openProgram (image.file);

    FakeClock clock;
    std::vector<size_t> sentAtWaits;
    clock.onWait = [&] {
        sentAtWaits.push_back (unit.getUpgradeModeMessages().size());
        units.getBus().waitUntilDelivered();   // the unit's answer, as during a real pause
    };
    {
        qavlo::ScopedPacingClock useFake (clock);
        ASSERT_TRUE (handler.sendProgram().wasOk());
    }

    // Connect, erase and reset with their markers, and one block: a pause after every second message.
    const size_t messages = 3 * 18 + 530;
    ASSERT_EQ (sentAtWaits.size(), messages / 2);
    for (size_t i = 0; i < sentAtWaits.size(); ++i)
    {
        ASSERT_EQ (sentAtWaits[i], 2 * (i + 1)) << i;
        ASSERT_EQ (clock.waits[i], 1.0) << i;
    }
}

TEST (PairPacer, SpinMarginFollowsHowLateTheSleepsWakeWithinItsCap)
{
    // Binary fractions keep the arithmetic exact.
    struct Case
    {
        const char* sleeps;
        std::function<double (int)> lateness;
        double margin;
    };
    const Case cases[] {
        { "on time", [] (int) { return 0.0; }, 0.0 },
        { "a quarter late", [] (int) { return 0.25; }, 0.25 },
        { "an eighth late, every 16th stalled 4 ms", [] (int n) { return n % 16 == 15 ? 4.0 : 0.125; }, 0.125 },
        { "late by a tenth to three tenths, in turn", [] (int n) { return 0.1 + 0.2 * (n % 11) / 10; }, 0.1 + 0.2 * 9 / 10 },
        { "two whole ms late", [] (int) { return 2.0; }, qavlo::SleepThenSpinClock::marginCapMs },
    };
    for (auto& c : cases)
    {
        LateSleeper sleeper;
        sleeper.lateness = c.lateness;
        qavlo::SleepThenSpinClock clock (sleeper);
        EXPECT_EQ (clock.spinMarginMs(), qavlo::SleepThenSpinClock::initialMarginMs);
        for (int wait = 0; wait < 100; ++wait)
        {
            const double deadline = sleeper.now + 1.0;
            clock.waitUntilMs (deadline);
            // No gap is ever cut short, however the margin moves.
            ASSERT_GE (sleeper.lastRead, deadline) << c.sleeps << ", wait " << wait;
            // With the margin learnt, the usual sleep wakes in time and the wait ends at the deadline.
            if (wait >= 40 && c.lateness (sleeper.sleeps - 1) <= c.margin)
            {
                EXPECT_LT (sleeper.lastRead, deadline + LateSleeper::readMs) << c.sleeps << ", wait " << wait;
            }
        }
        EXPECT_EQ (sleeper.sleeps, 100) << c.sleeps;
        EXPECT_NEAR (clock.spinMarginMs(), c.margin, 1e-12) << c.sleeps;
    }
}

TEST (PairPacer, SpinMarginShrinksAgainOnceTheSleepsWakeInTime)
{
    LateSleeper sleeper;
    sleeper.lateness = [] (int n) { return n < 50 ? 0.375 : 0.0625; };
    qavlo::SleepThenSpinClock clock (sleeper);
    for (int wait = 0; wait < 50; ++wait)
        clock.waitUntilMs (sleeper.now + 1.0);
    EXPECT_EQ (clock.spinMarginMs(), 0.375);
    // A few dozen sleeps are remembered: the busy spell is forgotten after them.
    for (int wait = 0; wait < qavlo::SleepThenSpinClock::sleepsRemembered; ++wait)
        clock.waitUntilMs (sleeper.now + 1.0);
    EXPECT_EQ (clock.spinMarginMs(), 0.0625);
}
