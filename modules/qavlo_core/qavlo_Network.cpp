/*
 * Tests whether a web address answers by running status-only fetches with the short probe
 * time-out, up to three times. It reports how the last attempt ended.
 */
#include "qavlo_Network.h"

#include "qavlo_MessageLoop.h"

namespace qavlo
{
bool Network::canConnectToWebsite (const juce::URL& url)
{
    return probeWebsite (url) == FetchOutcome::complete;
}

FetchOutcome Network::probeWebsite (const juce::URL& url, const std::function<bool()>& cancelled)
{
    FetchOptions options;
    options.statusOnly = true;
    options.answerTimeoutMs = options.stallTimeoutMs = currentNetworkTimeouts().probeMs;
    options.cancelled = cancelled;

    constexpr int attempts = 3;
    auto outcome = FetchOutcome::unreachable;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        // The 50 ms pause between attempts keeps the interface running when the probe runs on the
        // message thread.
        if (attempt > 0)
            pumpMessageLoop (50);
        juce::MemoryOutputStream nothing;
        outcome = fetchUrl (url, nothing, options);
        // A cancel ends the retries at once; every other failure is tried again.
        if (outcome == FetchOutcome::complete || outcome == FetchOutcome::cancelled)
            break;
    }
    return outcome;
}
} // namespace qavlo
