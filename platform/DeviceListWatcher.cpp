/*
 * A polling thread watches the port lists: run() sleeps on `wake` while not watching, otherwise
 * wakes every intervalMs to call lookOnce, which compares fresh lists with the stored ones under
 * listsLock. setWatching and the destructor set their flags under stateLock and notify, so the
 * thread reacts at once.
 */
#include "DeviceListWatcher.h"

namespace midiports
{
DeviceListWatcher::DeviceListWatcher (DeviceLister& l, std::function<void()> c, int interval)
    : lister (l), changed (std::move (c)), intervalMs (interval)
{
    thread = std::thread ([this] { run(); });
}

DeviceListWatcher::~DeviceListWatcher()
{
    {
        std::lock_guard<std::mutex> l (stateLock);
        quitting = true;
    }
    wake.notify_all();
    // Joined before the members go, since a look, and `changed`, may still be running.
    thread.join();
}

void DeviceListWatcher::setWatching (bool on)
{
    if (on)
    {
        std::lock_guard<std::mutex> l (listsLock);
        inputs = lister.listInputs();
        outputs = lister.listOutputs();
    }
    {
        std::lock_guard<std::mutex> l (stateLock);
        watching = on;
    }
    wake.notify_all();
}

bool DeviceListWatcher::lookOnce()
{
    bool differs;
    {
        std::lock_guard<std::mutex> l (listsLock);
        auto nowInputs = lister.listInputs();
        auto nowOutputs = lister.listOutputs();
        // Name and identifier together: a port renamed in place is a change, and so is one
        // that came back under the same name as another port.
        differs = nowInputs != inputs || nowOutputs != outputs;
        inputs = std::move (nowInputs);
        outputs = std::move (nowOutputs);
    }
    // Called outside listsLock, so a callback that calls setWatching or lookOnce does not
    // deadlock.
    if (differs && changed)
        changed();
    return differs;
}

void DeviceListWatcher::run()
{
    std::unique_lock<std::mutex> l (stateLock);
    for (;;)
    {
        if (quitting)
            return;
        if (! watching)
        {
            wake.wait (l);
            continue;
        }
        // True means stopped or quitting; the loop rechecks before any look.
        if (wake.wait_for (l, std::chrono::milliseconds (intervalMs), [this] { return quitting || ! watching; }))
            continue;
        // Released during the look, so a slow lister never blocks setWatching or the destructor.
        l.unlock();
        lookOnce();
        l.lock();
    }
}
} // namespace midiports
