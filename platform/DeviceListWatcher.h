#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace midiports
{
// What the watcher looks at: the system's lists of ports, asked afresh on every call.
class DeviceLister
{
public:
    virtual ~DeviceLister() = default;
    virtual juce::Array<juce::MidiDeviceInfo> listInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> listOutputs() = 0;
};

// Notices ports that come, go or change their names where the system offers no event for it:
// while watching, a thread of its own compares the lists about once a second with those of
// the last look and calls `changed` (on that thread) only when they differ. Idle it waits
// without waking.
class DeviceListWatcher
{
public:
    DeviceListWatcher (DeviceLister&, std::function<void()> changed, int intervalMs = 1000);
    ~DeviceListWatcher();

    // Starting takes the lists at once as they are now, so that a change right after it is
    // not lost; stopping lets the thread sleep until the next start.
    void setWatching (bool);

    // One look: true, after calling `changed`, when the lists differ from the last look's.
    bool lookOnce();

private:
    void run();

    DeviceLister& lister;
    const std::function<void()> changed;
    const int intervalMs;

    std::mutex listsLock; // the last look, and one look at a time
    juce::Array<juce::MidiDeviceInfo> inputs, outputs;

    std::mutex stateLock;
    std::condition_variable wake;
    bool watching = false;
    bool quitting = false;
    std::thread thread;
};
} // namespace midiports
