#include "MessageLoopTurn.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <poll.h>
#include <vector>

namespace messageloop::turn
{
// JUCE's own turn of the loop keeps the callbacks it is about to call in one shared list,
// which a turn run from inside one of them clears: a wait started by a callback (an upload
// started by a click, a box that waits for an answer) could leave the outer turn calling
// callbacks that are gone. Each ready descriptor is handed to JUCE one at a time instead,
// which holds its own copy of the callback.
bool dispatchReady (int timeoutMs)
{
    std::vector<pollfd> ready;
    for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        ready.push_back ({ fd, POLLIN, 0 });
    if (::poll (ready.data(), (nfds_t) ready.size(), timeoutMs) <= 0)
        return false;
    for (auto& p : ready)
        if (p.revents != 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (p.fd);
    return true;
}
} // namespace messageloop::turn
