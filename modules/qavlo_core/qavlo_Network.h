#pragma once

#include <juce_core/juce_core.h>

namespace qavlo
{
struct Network
{
    // Whether the address answers with an HTTP status from 200 to 299: three attempts with a
    // 2000 ms connection time-out each, the message loop pumped for 50 ms between them.
    static bool canConnectToWebsite (const juce::URL&);
};
} // namespace qavlo
