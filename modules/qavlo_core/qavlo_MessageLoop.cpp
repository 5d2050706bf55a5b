#include "qavlo_MessageLoop.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
 #include <poll.h>
 #include <algorithm>
 #include <cmath>
 #include <vector>
#endif

namespace qavlo
{
void pumpMessageLoop (int ms)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread())
    {
        juce::Thread::sleep (ms);
        return;
    }
#if JUCE_LINUX || JUCE_BSD
    // JUCE's own turn of the loop keeps the callbacks it is about to call in one shared list,
    // which a turn run from inside one of them clears: a wait started by a callback (an upload
    // started by a click) could leave the outer turn calling callbacks that are gone. Each
    // ready descriptor is handed to JUCE one at a time instead, which holds its own copy.
    // A wait of 0 still hands over whatever is ready now.
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    for (bool first = true; ! mm->hasStopMessageBeenSent(); first = false)
    {
        const auto left = end - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0 && ! first)
            return;
        std::vector<pollfd> ready;
        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            ready.push_back ({ fd, POLLIN, 0 });
        if (::poll (ready.data(), (nfds_t) ready.size(), (int) std::ceil (std::max (0.0, left))) <= 0)
            continue;
        for (auto& p : ready)
            if (p.revents != 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (p.fd);
    }
#else
    mm->runDispatchLoopUntil (ms);
#endif
}
} // namespace qavlo
