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

// The two ways of pausing that the benchmarks compare.
struct PacingMode
{
    const char* name;
    qavlo::PacingClock& clock;
};
inline std::vector<PacingMode> pacingModes()
{
    static PlainSleepClock plain;
    return { { "plain 1 ms sleeps (before)", plain }, { "waits by deadline (now)", qavlo::systemPacingClock() } };
}

inline void printGaps (const char* label, const Stats& gaps, double contractMs)
{
    std::printf ("  %-22s: shortest %6.3f ms, median %6.3f ms, longest %6.3f ms (at least %.0f ms: %s)\n", label,
                 gaps.shortest(), gaps.median(), gaps.longest(), contractMs, gaps.shortest() >= contractMs ? "kept" : "BROKEN");
    // Gaps far over the pause are the thread losing its core to other work on the machine.
    int stalls = 0;
    double stalledMs = 0, overMs = 0;
    for (auto gap : gaps.values)
    {
        overMs += gap - contractMs;
        if (gap > 1.5 * contractMs)
        {
            ++stalls;
            stalledMs += gap - contractMs;
        }
    }
    std::printf ("  %-22s  %.1f ms over the pauses in all; %d gaps over 1.5 times the pause make %.1f ms of it\n", "",
                 overMs, stalls, stalledMs);
}

// Time ready to run adds to the wall time one for one: without it, the ratio shows what the
// pacing itself costs.
inline void printReadyWithoutCore (double readyMs, double wallMs, double floorMs)
{
    std::printf ("  ready, no core free   : %.1f ms of the %.1f ms sent (the machine's other load); "
                 "ratio without it %.3f\n",
                 readyMs, wallMs, (wallMs - readyMs) / floorMs);
}

inline void printPacingCpu (const MeteredClock& clock)
{
    std::printf ("  pacing CPU            : %.1f ms over %.1f ms of %ld waits, %.1f%% of a core\n", clock.cpuMs,
                 clock.waitedMs, clock.waits, clock.waitedMs > 0 ? 100.0 * clock.cpuMs / clock.waitedMs : 0.0);
}
} // namespace bench
