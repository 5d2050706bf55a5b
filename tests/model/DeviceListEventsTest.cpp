/*
 * Tests two sources of MIDI device-list change events. DeviceListWatcher polls a DeviceLister and
 * calls back only when the inputs or outputs differ from its previous look; here it is driven by a
 * scripted lister, either one look at a time or through its own thread. VirtualMidiBus tells its
 * listeners directly whenever a port pair is added, renamed or removed.
 */
#include "DeviceListWatcher.h"
#include "VirtualMidiBus.h"

#include <gtest/gtest.h>
#include <atomic>
#include <deque>

namespace
{
using Ports = juce::Array<juce::MidiDeviceInfo>;

// Answers each listing with the next lists of its script; the last ones stay.
struct ScriptedLister : midiports::DeviceLister
{
    std::mutex lock;
    std::deque<std::pair<Ports, Ports>> script; // inputs, outputs
    std::pair<Ports, Ports> now;
    int looks = 0;

    // Only listInputs advances the script, and listOutputs returns the same snapshot. A look must
    // therefore list inputs before outputs to get one consistent pair. The lock is needed because
    // the watcher's thread calls these while the test reads looks.
    juce::Array<juce::MidiDeviceInfo> listInputs() override
    {
        std::lock_guard<std::mutex> l (lock);
        ++looks;
        if (! script.empty())
        {
            now = script.front();
            script.pop_front();
        }
        return now.first;
    }
    juce::Array<juce::MidiDeviceInfo> listOutputs() override
    {
        std::lock_guard<std::mutex> l (lock);
        return now.second;
    }
};

struct CountingListener : midiports::DeviceListListener
{
    std::atomic<int> calls { 0 };
    void deviceListChanged() override { ++calls; }
};

juce::MidiDeviceInfo port (const char* name, const char* identifier) { return { name, identifier }; }
} // namespace

TEST (DeviceListWatcher, CallsOnlyWhenAListDiffersFromTheLastLook)
{
    const Ports none, unit { port ("Tessel 4 MIDI 1", "20:0") };
    struct Case
    {
        const char* what;
        std::pair<Ports, Ports> after;
        bool changed;
    };
    const Case cases[] = {
        { "the same lists again", { unit, unit }, false },
        { "an output gone", { unit, none }, true },
        { "an input gone", { none, unit }, true },
        { "renamed in place", { Ports { port ("Tessel 4 MIDI 2", "20:0") }, unit }, true },
        { "back under the same name as another port", { Ports { port ("Tessel 4 MIDI 1", "24:0") }, unit }, true },
        { "one more port", { Ports { unit[0], port ("Other", "28:0") }, unit }, true },
    };
    for (auto& c : cases)
    {
        ScriptedLister lister;
        lister.script = { { unit, unit }, c.after };
        int calls = 0;
        midiports::DeviceListWatcher watcher (lister, [&calls] { ++calls; });
        // Starting to watch takes the first look, whose lists are only remembered and trigger no
        // call. Stopping right away leaves the rest of the script to lookOnce.
        watcher.setWatching (true); // the first look: only remembered
        watcher.setWatching (false);
        // Identifiers and names both count: a rename on the same identifier and the same name on a
        // new identifier are each a change.
        EXPECT_EQ (watcher.lookOnce(), c.changed) << c.what;
        EXPECT_EQ (calls, c.changed ? 1 : 0) << c.what;
        // The script is spent, so the last lists repeat and a second look finds nothing new.
        EXPECT_FALSE (watcher.lookOnce()) << c.what << ": told twice";
    }
}

TEST (DeviceListWatcher, ItsThreadLooksWhileWatchingAndTellsOfAChange)
{
    ScriptedLister lister;
    const Ports unit { port ("Tessel 4 MIDI 1", "20:0") };
    // The first two scripted looks are empty and the third adds the unit. The callback can only
    // fire once the watcher's thread has looked at least three times.
    lister.script = { { {}, {} }, { {}, {} }, { unit, unit } };
    std::mutex lock;
    std::condition_variable told;
    bool changed = false;
    midiports::DeviceListWatcher watcher (lister, [&] {
        std::lock_guard<std::mutex> l (lock);
        changed = true;
        told.notify_all();
    }, 10);
    watcher.setWatching (true);
    std::unique_lock<std::mutex> l (lock);
    // The predicate guards against a missed or spurious wake-up: the wait ends only once the
    // callback has set changed.
    told.wait (l, [&] { return changed; });
    l.unlock();
    watcher.setWatching (false);
    // looks is read under the lister's lock, since the thread may have been inside a listing until
    // it stopped.
    const int looksWhenStopped = [&] { std::lock_guard<std::mutex> g (lister.lock); return lister.looks; }();
    EXPECT_GE (looksWhenStopped, 3);
}

TEST (VirtualMidiBus, TellsListenersAtOnceWhenPortsComeGoOrAreRenamed)
{
    midiports::VirtualMidiBus bus;
    CountingListener listener, gone;
    {
        midiports::ScopedDeviceListListener listening (bus, listener);
        bus.addDeviceListListener (&gone);
        // A listener removed before any change never hears of one.
        bus.removeDeviceListListener (&gone);

        const int id = bus.addPortPair ("Unit", nullptr);
        EXPECT_EQ (listener.calls, 1);
        bus.renamePortPair (id, "Unit");
        EXPECT_EQ (listener.calls, 1) << "the same name is no change";
        bus.renamePortPair (id, "Unit 2");
        EXPECT_EQ (listener.calls, 2);
        bus.removePortPair (id);
        EXPECT_EQ (listener.calls, 3);
        bus.removePortPair (id);
        EXPECT_EQ (listener.calls, 3) << "a pair removed twice";
    }
    bus.addPortPair ("Later", nullptr);
    EXPECT_EQ (listener.calls, 3) << "told after it stopped listening";
    EXPECT_EQ (gone.calls, 0);
}
