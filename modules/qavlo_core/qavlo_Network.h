#pragma once

#include "qavlo_HttpFetch.h"

namespace qavlo
{
struct Network
{
    // Whether the address answers with an HTTP status from 200 to 299: three attempts with a
    // 2000 ms time-out each, the message loop pumped for 50 ms between them.
    static bool canConnectToWebsite (const juce::URL&);

    // The same test, saying how its last attempt ended (complete when the address answered);
    // cancelled, when given, is asked while it waits.
    static FetchOutcome probeWebsite (const juce::URL&, const std::function<bool()>& cancelled = {});
};
} // namespace qavlo
