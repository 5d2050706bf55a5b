// Product lookup from a port name: the time for names of growing length, which must grow in
// step with the length (a matcher that backtracks grows with its square or worse).
#include "qavlo_Product.h"

#include <chrono>
#include <cstdio>

int main()
{
    // Near misses of several patterns, over and over, and a real name at the very end.
    const juce::String unit ("rendo-ex tessel-s stagia dialix-pr ordo-pro ");
    std::printf ("lookup: name bytes, milliseconds\n");
    for (int bytes : { 1000, 36000, 130000, 1000000 })
    {
        const auto name = juce::String::repeatedString (unit, bytes / unit.length()) + "Tes-Sel 4";
        const auto start = std::chrono::steady_clock::now();
        const int pid = qavlo::Product::pidFromDeviceName (name);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf ("lookup: %7d bytes %10.2f ms (pid %d)\n", name.length(), took.count(), pid);
    }
    return 0;
}
