#include "qavlo_Network.h"

#include "qavlo_MessageLoop.h"

namespace qavlo
{
bool Network::canConnectToWebsite (const juce::URL& url)
{
    constexpr int attempts = 3;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            pumpMessageLoop (50);

        int status = 0;
        const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                 .withConnectionTimeoutMs (2000)
                                 .withNumRedirectsToFollow (5)
                                 .withStatusCode (&status);
        if (url.createInputStream (options) != nullptr && status >= 200 && status <= 299)
            return true;
    }
    return false;
}
} // namespace qavlo
