// How long a mapping transfer takes, and how its pauses come out, measured from the arrival
// times a simulated keyboard keeps. The protocol asks for a 2 ms pause after the first marker
// and 1 ms after every second message from then on: 74 ms in all, the pacing floor, of which
// 73 ms fall between the header and the end message.
#include "Simulation.h"
#include "VantryImpl.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace
{
struct Stats
{
    std::vector<double> values;
    void add (double v) { values.push_back (v); }
    double median()
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }
    double max() const { return values.empty() ? 0.0 : *std::max_element (values.begin(), values.end()); }
};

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
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    constexpr int runs = 30;
    constexpr double callFloorMs = 2.0 + 72 * 1.0;
    constexpr double wireFloorMs = callFloorMs - 1.0; // the last pause follows the end message

    std::ostringstream lines; // the unit's report lines are not the benchmark's output
    if (sim::installSimulation ("Tessel 4", lines).failed())
        return 1;
    auto& unit = *sim::installedUnit();
    auto& store = *Vantry::getInstance();
    store.setCurrentOutputDevice (unit.getPortName());

    Stats total, afterMarker, paced, unpaced, call;
    for (int run = 0; run < runs; ++run)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        if (store.sendCurrentMapping().failed() || ! unit.waitForTransfers (run + 1, 5000))
            return 1;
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
    sim::removeSimulation();

    std::printf ("bench_transfer: %d transfers of 146 messages to a simulated Tessel 4\n", runs);
    std::printf ("  header to end message : median %7.3f ms, max %7.3f ms (floor %.0f ms, ratio %.2f)\n",
                 total.median(), total.max(), wireFloorMs, total.median() / wireFloorMs);
    std::printf ("  whole send call       : median %7.3f ms, max %7.3f ms (floor %.0f ms, ratio %.2f)\n",
                 call.median(), call.max(), callFloorMs, call.median() / callFloorMs);
    std::printf ("  pause after marker    : median %7.3f ms, max %7.3f ms (asked: 2 ms)\n", afterMarker.median(), afterMarker.max());
    std::printf ("  paced gaps (71/run)   : median %7.3f ms, max %7.3f ms (asked: 1 ms)\n", paced.median(), paced.max());
    std::printf ("  unpaced gaps          : median %7.3f ms, max %7.3f ms (asked: none)\n", unpaced.median(), unpaced.max());
    return 0;
}
