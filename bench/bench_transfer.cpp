// How long a mapping transfer takes, and how its pauses come out, measured from the arrival
// times a simulated keyboard keeps. The protocol asks for a 2 ms pause after the first marker
// and 1 ms after every second message from then on: 74 ms in all, the pacing floor, of which
// 73 ms fall between the header and the end message.
#include "BenchSupport.h"
#include "Simulation.h"
#include "VantryImpl.h"

#include <cstdio>
#include <sstream>

namespace
{
// Gap before message i of a transfer (146 messages: header, marker, 142 data, marker, end).
// The pause after the first marker comes before message 2; the 1 ms pauses follow every
// second message counted from message 2, so they come before messages 4, 6, ... 144.
enum class Gap { afterMarker, paced, unpaced };
Gap gapBefore (size_t i)
{
    if (i == 2)
        return Gap::afterMarker;
    return (i >= 4 && i % 2 == 0) ? Gap::paced : Gap::unpaced;
}

// Sends `runs` transfers pausing on the mode's clock and prints what the unit saw.
bool measure (const bench::PacingMode& mode, int runs, sim::SimulatedUnit& unit, int& transfersSoFar)
{
    constexpr double callFloorMs = 2.0 + 72 * 1.0;
    constexpr double wireFloorMs = callFloorMs - 1.0; // the last pause follows the end message

    bench::MeteredClock clock (mode.clock);
    qavlo::ScopedPacingClock metered (clock);
    auto& store = *Vantry::getInstance();
    bench::Stats total, afterMarker, paced, unpaced, call;
    const double readyBefore = bench::readyWithoutCoreMs();
    for (int run = 0; run < runs; ++run)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        if (store.sendCurrentMapping().failed() || ! unit.waitForTransfers (++transfersSoFar, 5000))
            return false;
        call.add (juce::Time::getMillisecondCounterHiRes() - start);

        const auto messages = unit.getLastTransfer().messages;
        total.add (messages.back().arrivalMs - messages.front().arrivalMs);
        for (size_t i = 1; i < messages.size(); ++i)
        {
            const double gap = messages[i].arrivalMs - messages[i - 1].arrivalMs;
            switch (gapBefore (i))
            {
                case Gap::afterMarker: afterMarker.add (gap); break;
                case Gap::paced: paced.add (gap); break;
                case Gap::unpaced: unpaced.add (gap); break;
            }
        }
    }
    const double readyMs = bench::readyWithoutCoreMs() - readyBefore;
    double callsMs = 0;
    for (auto ms : call.values)
        callsMs += ms;

    std::printf ("  %s\n", mode.name);
    std::printf ("  header to end message : median %7.3f ms, max %7.3f ms (floor %.0f ms, ratio %.3f)\n",
                 total.median(), total.longest(), wireFloorMs, total.median() / wireFloorMs);
    std::printf ("  whole send call       : median %7.3f ms, max %7.3f ms (floor %.0f ms, ratio %.3f)\n",
                 call.median(), call.longest(), callFloorMs, call.median() / callFloorMs);
    bench::printGaps ("gap after the marker", afterMarker, 2.0);
    bench::printGaps ("gap after a pair", paced, 1.0);
    std::printf ("  gap inside a pair     : median %6.3f ms, max %6.3f ms\n", unpaced.median(), unpaced.longest());
    bench::printPacingCpu (clock);
    if (&mode.clock == &qavlo::systemPacingClock())
        bench::printSpinMargin();
    bench::printReadyWithoutCore (readyMs, callsMs, runs * callFloorMs);
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int runs = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 30;

    std::ostringstream lines; // the unit's report lines are not the benchmark's output
    if (sim::installSimulation ("Tessel 4", lines).failed())
        return 1;
    auto& unit = *sim::installedUnit();
    Vantry::getInstance()->setCurrentOutputDevice (unit.getPortName());

    std::printf ("bench_transfer: %d transfers of 146 messages to a simulated Tessel 4, each way of pausing\n", runs);
    bench::printSleepLateness();
    bool ok = true;
    int transfers = 0;
    for (auto& mode : bench::pacingModes (argc, argv))
        ok = ok && measure (mode, runs, unit, transfers);
    sim::removeSimulation();
    return ok ? 0 : 1;
}
