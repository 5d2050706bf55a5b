#pragma once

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

// The machine's steady clock. It sleeps until shortly before a deadline and spins through the
// rest: a plain 1 ms sleep wakes a tenth of a millisecond late, and at one pause per pair of
// notes that adds a tenth to the whole upload.
PacingClock& systemPacingClock();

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
