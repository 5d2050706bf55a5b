#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace sim
{
// Runs actions after a delay on a thread of its own, as a unit's firmware goes on with its
// own work while the program waits: restarting in another mode, answering late.
class DelayedActions
{
public:
    DelayedActions();
    ~DelayedActions();   // drops what has not run yet and waits out a running action

    void after (int delayMs, std::function<void()> action);
    // True once nothing is pending or running; false when the time ran out first.
    bool waitUntilIdle (int timeoutMs);
    // Drops the pending actions and stops the thread; later calls to after() do nothing.
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    void run();

    std::mutex lock;
    std::condition_variable changed;
    std::multimap<Clock::time_point, std::function<void()>> pending;
    bool running = false;
    bool stopping = false;
    std::thread worker;
};
} // namespace sim
