#include "qavlo_Pacing.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace qavlo
{
namespace
{
class SteadyClock final : public PacingClock
{
public:
    double nowMs() override
    {
        return std::chrono::duration<double, std::milli> (Clock::now().time_since_epoch()).count();
    }

    void waitUntilMs (double deadlineMs) override
    {
        // Rounded up: the clock's own ticks must not put the deadline a hair early.
        const auto deadline = Clock::time_point (std::chrono::ceil<Clock::duration> (
            std::chrono::duration<double, std::milli> (deadlineMs)));
        // The sleep wakes up to about a tenth of a millisecond late; the spin covers at most
        // that much, a small share of the core even with a pause after every second note.
        const auto wake = deadline - std::chrono::microseconds (spinMicroseconds);
        if (Clock::now() < wake)
            std::this_thread::sleep_until (wake);
        while (Clock::now() < deadline)
        {
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int spinMicroseconds = 100;
};

std::atomic<PacingClock*> replacement { nullptr };
} // namespace

PacingClock& systemPacingClock()
{
    static SteadyClock clock;
    return clock;
}

PacingClock& currentPacingClock()
{
    auto* clock = replacement.load();
    return clock != nullptr ? *clock : systemPacingClock();
}

ScopedPacingClock::ScopedPacingClock (PacingClock& clock) : previous (replacement.exchange (&clock)) {}

ScopedPacingClock::~ScopedPacingClock() { replacement = previous; }

PairPacer::PairPacer (PacingClock& c) : clock (c) {}

void PairPacer::messageSent()
{
    if (++count < 2)
        return;
    count = 0;
    holdAfterMessage (1.0);
}

void PairPacer::holdAfterMessage (double ms) { clock.waitUntilMs (clock.nowMs() + ms); }
} // namespace qavlo
