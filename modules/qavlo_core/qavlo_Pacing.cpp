/*
 * Supplies the clocks that pace outgoing messages, and the pacer built on them. A PairPacer waits
 * on the clock it was given, by default currentPacingClock(). Unless a ScopedPacingClock has
 * installed another clock, that is one shared SleepThenSpinClock over the steady-clock sleeper.
 */
#include "qavlo_Pacing.h"

#include "PreciseWakeUps.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace qavlo
{
namespace
{
class SteadySleeper final : public SleepingClock
{
public:
    double nowMs() override
    {
        return std::chrono::duration<double, std::milli> (Clock::now().time_since_epoch()).count();
    }

    void sleepUntilMs (double wakeMs) override
    {
        // Asked once by each thread that paces.
        thread_local const bool precise = (precisewakeups::forThisThread(), true);
        (void) precise;
        // Rounded up: the clock's own ticks must not put the wake-up a hair early.
        std::this_thread::sleep_until (Clock::time_point (std::chrono::ceil<Clock::duration> (
            std::chrono::duration<double, std::milli> (wakeMs))));
    }

private:
    using Clock = std::chrono::steady_clock;
};

// The clock a ScopedPacingClock has installed; null means the system clock is used.
std::atomic<PacingClock*> replacement { nullptr };
} // namespace

SleepThenSpinClock::SleepThenSpinClock (SleepingClock& s) : sleeper (s) {}

double SleepThenSpinClock::nowMs() { return sleeper.nowMs(); }

void SleepThenSpinClock::waitUntilMs (double deadlineMs)
{
    // Waking a margin early lets the spin, not the sleep's lateness, decide the exact moment.
    const double wake = deadlineMs - spinMarginMs();
    double now = sleeper.nowMs();
    if (now < wake)
    {
        sleeper.sleepUntilMs (wake);
        now = sleeper.nowMs();
        // Lateness is measured against the planned wake-up, and a negative value is stored as
        // zero.
        rememberLateness (now - wake);
    }
    while (now < deadlineMs)
        now = sleeper.nowMs();
}

double SleepThenSpinClock::spinMarginMs() const { return margin.load (std::memory_order_relaxed); }

void SleepThenSpinClock::rememberLateness (double lateMs)
{
    const std::lock_guard<std::mutex> l (lock);
    lateness[(size_t) next] = std::max (0.0, lateMs);
    next = (next + 1) % sleepsRemembered;
    remembered = std::min (remembered + 1, sleepsRemembered);

    // The lateness that this share of the remembered sleeps stayed within.
    std::array<double, sleepsRemembered> sorted = lateness;
    const auto end = sorted.begin() + remembered;
    // Index ceil(remembered × 29 / 32) − 1. With all 32 remembered that is (928 + 31) / 32 − 1 =
    // 28, the 29th smallest. With one remembered it is index 0.
    const auto covered = sorted.begin() + (remembered * coveredOfRemembered + sleepsRemembered - 1) / sleepsRemembered - 1;
    std::nth_element (sorted.begin(), covered, end);
    margin.store (std::min (marginCapMs, *covered), std::memory_order_relaxed);
}

SleepingClock& systemSleepingClock()
{
    static SteadySleeper sleeper;
    return sleeper;
}

PacingClock& systemPacingClock()
{
    static SleepThenSpinClock clock (systemSleepingClock());
    return clock;
}

PacingClock& currentPacingClock()
{
    auto* clock = replacement.load();
    return clock != nullptr ? *clock : systemPacingClock();
}

// The new clock is swapped in and the old one kept, so nested scopes restore in reverse order.
ScopedPacingClock::ScopedPacingClock (PacingClock& clock) : previous (replacement.exchange (&clock)) {}

ScopedPacingClock::~ScopedPacingClock() { replacement = previous; }

PairPacer::PairPacer (PacingClock& c) : clock (c) {}

void PairPacer::messageSent()
{
    // The first message of each pair returns at once; the second resets the count and holds for 1
    // ms.
    if (++count < 2)
        return;
    count = 0;
    holdAfterMessage (1.0);
}

void PairPacer::holdAfterMessage (double ms) { clock.waitUntilMs (clock.nowMs() + ms); }
} // namespace qavlo
