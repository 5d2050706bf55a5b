#include "MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
 #include <poll.h>
 #include <vector>
#endif

namespace messageloop
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// JUCE's own turn of the loop keeps the callbacks it is about to call in one shared list,
// which a turn run from inside one of them clears: a wait started by a callback (an upload
// started by a click, a box that waits for an answer) could leave the outer turn calling
// callbacks that are gone. Each ready descriptor is handed to JUCE one at a time instead,
// which holds its own copy of the callback. False when nothing was ready within timeoutMs.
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
} // namespace
#endif

void pump (int ms) { pumpUntil (ms, {}); }

bool pumpUntil (int ms, const std::function<bool()>& done)
{
    // With `done`, the wait goes in slices of a millisecond at most: what it waits for may be
    // a flag that another thread sets without waking this one.
    const auto slice = [&done] (double left) { return (int) std::ceil (std::max (0.0, done ? std::min (1.0, left) : left)); };
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread())
    {
        for (;;)
        {
            if (done && done())
                return true;
            const auto left = end - juce::Time::getMillisecondCounterHiRes();
            if (left <= 0)
                return done && done();
            juce::Thread::sleep (slice (left));
        }
    }
    // A wait of 0 still hands over whatever is ready now.
    for (bool first = true; ! mm->hasStopMessageBeenSent(); first = false)
    {
        if (done && done())
            return true;
        const auto left = end - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0 && ! first)
            break;
#if JUCE_LINUX || JUCE_BSD
        dispatchReady (slice (left));
#else
        mm->runDispatchLoopUntil (slice (left));
#endif
    }
    return done && done();
}

void run (const std::function<bool()>& keepRunning)
{
    auto* mm = juce::MessageManager::getInstance();
#if JUCE_LINUX || JUCE_BSD
    if (keepRunning)
    {
        while (keepRunning())
            dispatchReady (50);
        return;
    }
    while (! mm->hasStopMessageBeenSent())
        dispatchReady (1000);
    // What was posted before the quit still arrives, as with JUCE's loop; a bounded number of
    // turns, so that a stream of events cannot hold the quit up.
    for (int turn = 0; turn < 100 && dispatchReady (0); ++turn)
    {
    }
#else
    if (keepRunning)
        while (keepRunning() && mm->runDispatchLoopUntil (50))
        {
        }
    else
        mm->runDispatchLoop();
#endif
}
int runModal (juce::Component& component)
{
    // As JUCE's Component::runModalLoop, with our loop in place of JUCE's, so that a box opened
    // from inside another (a question inside the upgrade wizard) nests nothing of JUCE's own.
    // The result is shared with the callback, which may come after a quit has ended the wait.
    auto result = std::make_shared<std::optional<int>>();
    if (! component.isCurrentlyModal (false))
        component.enterModalState (true, juce::ModalCallbackFunction::create ([result] (int r) { *result = r; }), false);
    else
        juce::ModalComponentManager::getInstance()->attachCallback (&component, juce::ModalCallbackFunction::create ([result] (int r) { *result = r; }));
    // Focus goes back where it was once the box has gone, as with JUCE's loop.
    juce::WeakReference<juce::Component> lastFocus (juce::Component::getCurrentlyFocusedComponent());
    auto* mm = juce::MessageManager::getInstance();
    run ([&] { return ! result->has_value() && ! mm->hasStopMessageBeenSent(); });
    if (lastFocus != nullptr && lastFocus->isShowing() && ! lastFocus->isCurrentlyBlockedByAnotherModalComponent())
        lastFocus->grabKeyboardFocus();
    return result->value_or (0);
}
} // namespace messageloop
