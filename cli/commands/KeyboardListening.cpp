/*
 * Lets listening commands wait for a keyboard and follow its MIDI ports, while the command's own
 * work stays on the command's thread. readListeningLimits checks --count and --seconds, and
 * waitForKeyboardOutput re-checks for an output port whenever the device list changes.
 * KeyboardListening's MIDI callback queues messages under a mutex and wakes listen. listen drains
 * the queue in batches and passes each message to take. When the device list has changed, listen
 * calls follow, which closes a port that went and reopens one by identifier or name. follow, input
 * and identifier are used only from listen's thread, without the lock.
 */
#include "KeyboardListening.h"
#include "HeldSignals.h"
#include "ProductRange.h"

#include <ostream>
#include <utility>

namespace cli
{
int readListeningLimits (const Options& o, Streams& s, ListeningLimits& limits)
{
    if (o.has ("--count"))
    {
        const auto text = o.get ("--count").trim();
        // Nine digits at most keeps getIntValue inside int range. "0", "-3" and "5x" are all
        // refused with exit code 2.
        if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789") || text.getIntValue() < 1)
        {
            s.err << "velmo: --count takes a number of messages from 1 up, not \"" << o.get ("--count") << "\"" << std::endl;
            return 2;
        }
        limits.count = text.getIntValue();
    }
    if (o.has ("--seconds"))
    {
        const auto text = o.get ("--seconds").trim();
        const double seconds = text.getDoubleValue();
        // Only digits and dots pass, so "1e3" and negative values are refused. "0.5" gives half a
        // second, while "0" or "." parse as 0 and fail the check.
        if (text.isEmpty() || text.length() > 12 || ! text.containsOnly ("0123456789.") || seconds <= 0)
        {
            s.err << "velmo: --seconds takes a number of seconds above 0, not \"" << o.get ("--seconds") << "\"" << std::endl;
            return 2;
        }
        limits.seconds = seconds;
    }
    return 0;
}

namespace
{
// Wakes a command's thread when the ports change.
class PortsChanged final : public midiports::DeviceListListener
{
public:
    void deviceListChanged() override
    {
        std::lock_guard<std::mutex> l (lock);
        changed = true;
        wake.notify_all();
    }
    // Waits up to ms for a change; true when there was one.
    bool waitFor (int ms)
    {
        std::unique_lock<std::mutex> l (lock);
        // With the predicate, a change flagged before the wait began returns at once, so no change
        // is missed between calls; exchange then clears the flag for the next wait.
        wake.wait_for (l, std::chrono::milliseconds (ms), [this] { return changed; });
        return std::exchange (changed, false);
    }

private:
    std::mutex lock;
    std::condition_variable wake;
    bool changed = false;
};
} // namespace

bool waitForKeyboardOutput (juce::String& portName, const ListeningLimits& limits, std::ostream& status)
{
    const auto ports = midiports::currentBackend();
    PortsChanged changes;
    midiports::ScopedDeviceListListener listening (*ports, changes);
    // With a name given, this only checks that an output of that name exists. Without one, it
    // stores in portName whatever getFirstDevnamByPidRange returns, so the caller learns which
    // port was found.
    const auto found = [&]
    {
        if (portName.isNotEmpty())
            return midiports::findOutput (*ports, portName).isNotEmpty();
        portName = getFirstDevnamByPidRange();
        return portName.isNotEmpty();
    };
    if (found())
        return true;

    // Said once, before the loop; the wait stays silent until the port comes.
    status << "velmo: " << (portName.isEmpty() ? juce::String ("no keyboard yet; waiting for one")
                                               : portName + ": disconnected") << std::endl;
    HeldSignals signals;
    const double start = juce::Time::getMillisecondCounterHiRes();
    // A seconds limit of 0 means only Ctrl+C ends the wait. With --seconds 2, the loop gives up
    // after about 2000 ms, checking at most every 100 ms.
    while (signals.received() == 0
           && (limits.seconds <= 0 || juce::Time::getMillisecondCounterHiRes() - start < limits.seconds * 1000.0))
    {
        // found() is asked again only after the device list has changed, not on every timeout.
        if (changes.waitFor (100) && found())
        {
            status << "velmo: " << portName << ": connected" << std::endl;
            return true;
        }
    }
    return false;
}

KeyboardListening::KeyboardListening (const juce::String& name, std::ostream& statusStream)
    : ports (midiports::currentBackend()), status (statusStream), portName (name), listening (*ports, *this)
{
    startMs = juce::Time::getMillisecondCounterHiRes();
}

KeyboardListening::~KeyboardListening()
{
    if (input != nullptr)
        input->stop();
}

// Runs on the MIDI service's thread. It only sets the flag and wakes listen, which does any
// reopening on its own thread.
void KeyboardListening::deviceListChanged()
{
    {
        std::lock_guard<std::mutex> l (lock);
        listChanged = true;
    }
    arrived.notify_all();
}

void KeyboardListening::follow (bool sayConnected)
{
    const auto inputs = ports->getInputs();
    const auto listed = [&inputs] (const juce::String& id)
    {
        for (auto& info : inputs)
            if (info.identifier == id)
                return true;
        return false;
    };

    // A port whose identifier is no longer listed is closed and reported before any attempt to
    // reopen one.
    if (input != nullptr && ! listed (identifier))
    {
        input->stop();
        input.reset();
        status << "velmo: " << portName << ": disconnected" << std::endl;
    }
    if (input != nullptr)
        return;

    if (portName.isEmpty())
        portName = getFirstDevnamByPidRange();
    if (portName.isEmpty())
        return;
    // The same port if it is still (or again) there, else one of the same name.
    const auto id = identifier.isNotEmpty() && listed (identifier) ? identifier : midiports::findInput (*ports, portName);
    if (id.isEmpty())
        return;
    input = ports->openInput (id, this);
    if (input == nullptr)
        return;
    identifier = id;
    everConnected = true;
    input->start();
    if (sayConnected)
        status << "velmo: " << portName << ": connected" << std::endl;
}

void KeyboardListening::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m)
{
    // The time is taken on arrival, before the lock, so waiting for the lock does not shift it; it
    // is stored relative to startMs.
    const double now = juce::Time::getMillisecondCounterHiRes();
    {
        std::lock_guard<std::mutex> l (lock);
        queue.push_back ({ m, now - startMs });
    }
    arrived.notify_all();
}

KeyboardListening::End KeyboardListening::listen (const ListeningLimits& limits,
                                                  const std::function<bool (const Heard&)>& take,
                                                  const std::function<bool()>& finished)
{
    HeldSignals signals; // before the port starts, so that Ctrl+C never finds the default handler
    {
        std::lock_guard<std::mutex> l (lock);
        // Restarting the clock here makes message times and the --seconds limit count from the
        // start of listening, not from construction. startMs is set under the lock because the
        // MIDI callback reads it.
        startMs = juce::Time::getMillisecondCounterHiRes();
    }
    follow (false);
    if (input == nullptr)
        status << "velmo: " << (portName.isEmpty() ? juce::String ("no keyboard yet; waiting for one")
                                                   : portName + ": disconnected") << std::endl;

    int taken = 0;
    for (;;)
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        const bool timeUp = limits.seconds > 0 && now - startMs >= limits.seconds * 1000.0;

        // Asked before the queue is emptied: what came before the answer is then all taken.
        const bool interrupted = signals.received() > 0;
        const bool lastBatch = interrupted || timeUp || (finished && finished());
        std::deque<Heard> batch;
        bool changed;
        {
            std::unique_lock<std::mutex> l (lock);
            // On the last pass it does not wait and only collects what is already queued.
            // Otherwise it wakes within 50 ms, so the time limit and Ctrl+C are checked often.
            if (! lastBatch)
                arrived.wait_for (l, std::chrono::milliseconds (50), [this] { return ! queue.empty() || listChanged; });
            batch.swap (queue);
            changed = listChanged.exchange (false);
        }
        for (auto& heard : batch)
        {
            // A message that arrived after the deadline is not handed on: with --seconds 2, a
            // message at 2003 ms ends listening without take seeing it.
            if (timeUp && heard.ms >= limits.seconds * 1000.0)
                return End::limitReached;
            if (take (heard))
                return End::done;
            // With --count 3, the third message that take declines ends listening with
            // limitReached.
            if (limits.count > 0 && ++taken >= limits.count)
                return End::limitReached;
        }
        if (lastBatch)
            return interrupted ? End::interrupted : timeUp ? End::limitReached : End::done;
        // After the messages the old port delivered: they came before it went.
        if (changed)
            follow (true);
    }
}
} // namespace cli
