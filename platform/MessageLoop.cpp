#include "MessageLoop.h"
#include "DialogOwner.h"
#include "MessageLoopTurn.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace messageloop
{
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
        turn::dispatchReady (slice (left));
    }
    return done && done();
}

void run (const std::function<bool()>& keepRunning)
{
    auto* mm = juce::MessageManager::getInstance();
    if (keepRunning)
    {
        while (keepRunning())
            turn::dispatchReady (50);
        return;
    }
    while (! mm->hasStopMessageBeenSent())
        turn::dispatchReady (1000);
    // What was posted before the quit still arrives, as with JUCE's loop; a bounded number of
    // turns, so that a stream of events cannot hold the quit up.
    for (int round = 0; round < 100 && turn::dispatchReady (0); ++round)
    {
    }
}

int runModal (juce::Component& component)
{
    // As JUCE's Component::runModalLoop, with our loop in place of JUCE's, so that a box opened
    // from inside another (a question inside the upgrade wizard) nests nothing of JUCE's own.
    // The result is shared with the callback, which may come after a quit has ended the wait.
    auto result = std::make_shared<std::optional<int>>();
    if (! component.isCurrentlyModal (false))
    {
        component.enterModalState (true, juce::ModalCallbackFunction::create ([result] (int r) { *result = r; }), false);
        dialogowner::paintWhereItWasPut (component);
    }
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
