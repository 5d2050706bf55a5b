// What the pacing benchmarks share: gap statistics, and a pacing clock that measures what
// the waiting costs.
#pragma once

#include "qavlo_Pacing.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

namespace bench
{
struct Stats
{
    std::vector<double> values;
    void add (double v) { values.push_back (v); }
    double shortest() const { return values.empty() ? 0.0 : *std::min_element (values.begin(), values.end()); }
    double longest() const { return values.empty() ? 0.0 : *std::max_element (values.begin(), values.end()); }
    double median() const
    {
        auto sorted = values;
        std::sort (sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }
};

// The pacing as it was before it waited by deadline: one plain sleep for the whole pause,
// which the system ends late. For comparison.
class PlainSleepClock final : public qavlo::PacingClock
{
public:
    double nowMs() override { return qavlo::systemPacingClock().nowMs(); }
    void waitUntilMs (double deadlineMs) override { juce::Thread::sleep ((int) std::ceil (deadlineMs - nowMs())); }
};

// The pacing as it was before its spin margin followed the sleeps: it slept until 0.1 ms
// before each deadline and spun through the rest. For comparison.
class FixedMarginClock final : public qavlo::PacingClock
{
public:
    double nowMs() override { return sleeper.nowMs(); }
    void waitUntilMs (double deadlineMs) override
    {
        if (nowMs() < deadlineMs - 0.1)
            sleeper.sleepUntilMs (deadlineMs - 0.1);
        while (nowMs() < deadlineMs)
        {
        }
    }

private:
    qavlo::SleepingClock& sleeper = qavlo::systemSleepingClock();
};

// A pacing clock, counting the wall time and the CPU time of the sending thread spent
// waiting in it.
class MeteredClock final : public qavlo::PacingClock
{
public:
    explicit MeteredClock (qavlo::PacingClock& c) : inner (c) {}
    double nowMs() override { return inner.nowMs(); }
    void waitUntilMs (double deadlineMs) override
    {
        const double wall = inner.nowMs(), cpu = threadCpuMs();
        inner.waitUntilMs (deadlineMs);
        waitedMs += inner.nowMs() - wall;
        cpuMs += threadCpuMs() - cpu;
        ++waits;
    }

    double waitedMs = 0, cpuMs = 0;
    long waits = 0;

private:
    static double threadCpuMs()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1e3 + (double) t.tv_nsec / 1e6;
    }

    qavlo::PacingClock& inner;
};

// How long the calling thread has been ready to run while every core was busy with other
// work: what a loaded machine adds to the pauses, beyond anything the pacing does.
inline double readyWithoutCoreMs()
{
    std::ifstream stats ("/proc/thread-self/schedstat");
    double runningNs = 0, waitingNs = 0;
    stats >> runningNs >> waitingNs;
    return waitingNs / 1e6;
}

// The ways of pausing that the benchmarks compare: all of them, or only the one in use now
// (a second argument "now" to the benchmark, for quicker runs while tuning).
struct PacingMode
{
    const char* name;
    qavlo::PacingClock& clock;
};
inline std::vector<PacingMode> pacingModes (int argc, char* argv[])
{
    static PlainSleepClock plain;
    static FixedMarginClock fixedMargin;
    const PacingMode now { "waits by deadline, spin margin learnt from the sleeps (now)", qavlo::systemPacingClock() };
    if (argc > 2 && juce::String (argv[2]) == "now")
        return { now };
    return { { "plain 1 ms sleeps (long before)", plain },
             { "waits by deadline, spinning the last 0.1 ms (before)", fixedMargin },
             now };
}

// How late this machine wakes from a 1 ms sleep, as the pacing's sleeps would (clock_nanosleep
// on the monotonic clock, to an absolute time).
inline void printSleepLateness (int sleeps = 300)
{
    Stats late;
    for (int i = 0; i < sleeps; ++i)
    {
        timespec wake {};
        clock_gettime (CLOCK_MONOTONIC, &wake);
        wake.tv_nsec += 1000000;
        if (wake.tv_nsec >= 1000000000)
        {
            wake.tv_nsec -= 1000000000;
            ++wake.tv_sec;
        }
        while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) != 0) {}
        timespec woke {};
        clock_gettime (CLOCK_MONOTONIC, &woke);
        late.add ((double) (woke.tv_sec - wake.tv_sec) * 1e6 + (double) (woke.tv_nsec - wake.tv_nsec) / 1e3);
    }
    auto sorted = late.values;
    std::sort (sorted.begin(), sorted.end());
    std::printf ("  a 1 ms sleep wakes late by: median %.0f us, 90th percentile %.0f us, longest %.0f us (%d sleeps)\n",
                 late.median(), sorted[sorted.size() * 9 / 10], late.longest(), sleeps);
}

// The spin margin the system's pacing clock has learnt so far.
inline void printSpinMargin()
{
    if (auto* learnt = dynamic_cast<qavlo::SleepThenSpinClock*> (&qavlo::systemPacingClock()))
        std::printf ("  spin margin learnt    : %.3f ms\n", learnt->spinMarginMs());
}

// Gaps far over the pause are the thread losing its core: to other work on the machine, or,
// on a virtual machine, to the host while its virtual core was idle.
inline double stalledMs (const Stats& gaps, double contractMs, int* count = nullptr)
{
    double stalled = 0;
    for (auto gap : gaps.values)
        if (gap > 1.5 * contractMs)
        {
            stalled += gap - contractMs;
            if (count != nullptr)
                ++*count;
        }
    return stalled;
}

inline void printGaps (const char* label, const Stats& gaps, double contractMs)
{
    std::printf ("  %-22s: shortest %6.3f ms, median %6.3f ms, longest %6.3f ms (at least %.0f ms: %s)\n", label,
                 gaps.shortest(), gaps.median(), gaps.longest(), contractMs, gaps.shortest() >= contractMs ? "kept" : "BROKEN");
    int stalls = 0;
    const double stalled = stalledMs (gaps, contractMs, &stalls);
    double overMs = 0;
    for (auto gap : gaps.values)
        overMs += gap - contractMs;
    std::printf ("  %-22s  %.1f ms over the pauses in all; %d gaps over 1.5 times the pause make %.1f ms of it\n", "",
                 overMs, stalls, stalled);
}

// Time ready to run adds to the wall time one for one: without it, the ratio shows what the
// pacing itself costs.
inline void printReadyWithoutCore (double readyMs, double wallMs, double floorMs)
{
    std::printf ("  ready, no core free   : %.1f ms of the %.1f ms sent (the machine's other load); "
                 "ratio without it %.3f\n",
                 readyMs, wallMs, (wallMs - readyMs) / floorMs);
}

// The same number of 1 ms waits on the same clock with nothing sent: what this machine allows
// the pacing at best. On a virtual machine a thread that sleeps now and then wakes a few
// milliseconds late (its virtual core was given away while idle), which no margin short of
// spinning through the whole pause avoids; those late wake-ups show here as they do in a send.
inline void printSameWaitsWithNothingSent (qavlo::PacingClock& clock, int waits)
{
    Stats gaps;
    double last = clock.nowMs();
    const double start = last;
    for (int i = 0; i < waits; ++i)
    {
        clock.waitUntilMs (last + 1.0);
        const double now = clock.nowMs();
        gaps.add (now - last);
        last = now;
    }
    const double elapsed = last - start;
    std::printf ("  same waits, no sending: %9.1f ms for %d pauses, ratio %.3f; without its stalls %.3f\n", elapsed,
                 waits, elapsed / waits, (elapsed - stalledMs (gaps, 1.0)) / waits);
}

inline void printPacingCpu (const MeteredClock& clock)
{
    std::printf ("  pacing CPU            : %.1f ms over %.1f ms of %ld waits, %.1f%% of a core\n", clock.cpuMs,
                 clock.waitedMs, clock.waits, clock.waitedMs > 0 ? 100.0 * clock.cpuMs / clock.waitedMs : 0.0);
}
} // namespace bench
