#pragma once

#include <array>
#include <atomic>
#include <mutex>

namespace qavlo
{
// The time that the pacing of the mapping transfer and the firmware upload runs on.
class PacingClock
{
public:
    virtual ~PacingClock() = default;
    // Milliseconds on a clock that never goes back.
    virtual double nowMs() = 0;
    // Returns at the deadline or later, never before it.
    virtual void waitUntilMs (double deadlineMs) = 0;
};

// What a deadline wait is made of: a clock that never goes back, and a sleep that the system
// ends at its wake-up time or later, never before.
class SleepingClock
{
public:
    virtual ~SleepingClock() = default;
    virtual double nowMs() = 0;
    virtual void sleepUntilMs (double wakeMs) = 0;
};

// Waits for a deadline by sleeping until shortly before it and spinning through the rest. A
// sleep wakes late by an amount that depends on the machine and its load (a tenth of a
// millisecond on a quiet one, more on a busy one), and at one pause per pair of notes each
// late wake-up adds to the whole upload. So the margin left for the spin follows the lateness
// the sleeps show: a high share of the recent ones, the few stalls of a busy machine left out,
// and never more than a cap that keeps the spinning a small share of a core. A wait never
// ends before its deadline, whatever the margin.
class SleepThenSpinClock final : public PacingClock
{
public:
    static constexpr int sleepsRemembered = 32;
    static constexpr int coveredOfRemembered = 29;   // the 90th percentile of 32
    static constexpr double initialMarginMs = 0.1;
    static constexpr double marginCapMs = 0.5;

    explicit SleepThenSpinClock (SleepingClock&);

    double nowMs() override;
    void waitUntilMs (double deadlineMs) override;

    // The time before a deadline that the next wait wakes up to spin.
    double spinMarginMs() const;

private:
    void rememberLateness (double lateMs);

    SleepingClock& sleeper;
    // Pacers on several threads may share one clock.
    std::mutex lock;
    std::array<double, sleepsRemembered> lateness {};
    int remembered = 0, next = 0;
    std::atomic<double> margin { initialMarginMs };
};

// The machine's steady clock, waiting as SleepThenSpinClock does.
PacingClock& systemPacingClock();

// The system's sleep alone, as the system pacing clock sleeps (benchmarks compare ways of waiting).
SleepingClock& systemSleepingClock();

// The clock that pacers made from now on use: the system's, unless a ScopedPacingClock
// (tests, benchmarks) has put another in place.
PacingClock& currentPacingClock();

class ScopedPacingClock
{
public:
    explicit ScopedPacingClock (PacingClock&);
    ~ScopedPacingClock();
    ScopedPacingClock (const ScopedPacingClock&) = delete;
    ScopedPacingClock& operator= (const ScopedPacingClock&) = delete;

private:
    PacingClock* previous;
};

// A unit takes at most two notes per millisecond: after every second message nothing more
// goes out until 1 ms after that message left. Each deadline counts from when its message
// really went out, so a late wake-up is never made up by sending faster afterwards.
class PairPacer
{
public:
    explicit PairPacer (PacingClock& clock = currentPacingClock());

    // Call right after each counted message has been sent.
    void messageSent();
    // Call right after a message that needs a gap of its own behind it; the pair count is
    // left as it is.
    void holdAfterMessage (double ms);

private:
    PacingClock& clock;
    int count = 0;
};
} // namespace qavlo
