/*
 * Keeps timed actions in a multimap ordered by due time, and one worker thread, started in the
 * constructor, runs them from the front once they are due. One mutex guards the map and the
 * running and stopping flags. One condition variable wakes the worker when an action is added or
 * stopping begins, and wakes waitUntilIdle callers when an action ends.
 */
#include "DelayedActions.h"

namespace sim
{
DelayedActions::DelayedActions() : worker ([this] { run(); }) {}

DelayedActions::~DelayedActions() { stop(); }

void DelayedActions::stop()
{
    {
        std::lock_guard<std::mutex> l (lock);
        stopping = true;
        pending.clear();
    }
    changed.notify_all();
    // An action that calls stop() runs on the worker itself, and a thread cannot join itself, so
    // the join is done only from other threads.
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();
}

void DelayedActions::after (int delayMs, std::function<void()> action)
{
    {
        std::lock_guard<std::mutex> l (lock);
        if (stopping)
            return;
        // A multimap keeps equal keys in insertion order, so two actions given the same delay at
        // the same moment run in the order they were given.
        pending.emplace (Clock::now() + std::chrono::milliseconds (delayMs), std::move (action));
    }
    changed.notify_all();
}

bool DelayedActions::waitUntilIdle (int timeoutMs)
{
    std::unique_lock<std::mutex> l (lock);
    // A stop counts as idle too, so a waiter is released when the object shuts down even if
    // actions were dropped.
    return changed.wait_for (l, std::chrono::milliseconds (timeoutMs),
                             [this] { return stopping || (pending.empty() && ! running); });
}

void DelayedActions::run()
{
    std::unique_lock<std::mutex> l (lock);
    for (;;)
    {
        if (stopping)
            return;
        if (pending.empty())
        {
            changed.wait (l);
            continue;
        }
        const auto due = pending.begin()->first;
        if (Clock::now() < due)
        {
            // This wait also ends when a new action arrives, which may be due sooner; the loop
            // then looks at the front of the map again.
            changed.wait_until (l, due);
            continue;
        }
        auto action = std::move (pending.begin()->second);
        pending.erase (pending.begin());
        running = true;
        l.unlock();
        action();   // without the lock: the action may schedule more
        l.lock();
        running = false;
        changed.notify_all();
    }
}
} // namespace sim
