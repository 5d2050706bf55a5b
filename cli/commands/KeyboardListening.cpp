#include "KeyboardListening.h"
#include "HeldSignals.h"
#include "ProductRange.h"

#include <ostream>

namespace cli
{
int readListeningLimits (const Options& o, Streams& s, ListeningLimits& limits)
{
    if (o.has ("--count"))
    {
        const auto text = o.get ("--count").trim();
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
        if (text.isEmpty() || text.length() > 12 || ! text.containsOnly ("0123456789.") || seconds <= 0)
        {
            s.err << "velmo: --seconds takes a number of seconds above 0, not \"" << o.get ("--seconds") << "\"" << std::endl;
            return 2;
        }
        limits.seconds = seconds;
    }
    return 0;
}

int findKeyboardInput (const Options& o, Streams& s, const juce::String& whatFails, juce::String& portName)
{
    portName = o.has ("--port") ? o.get ("--port") : getFirstDevnamByPidRange();
    if (portName.isEmpty())
        return fail (s, whatFails, {}, "no keyboard found; name its port with --port (velmo ports lists them)");
    if (midiports::findInput (midiports::backend(), portName).isEmpty())
        return fail (s, whatFails, portName, "no MIDI input of that name (velmo ports lists them)");
    return 0;
}

KeyboardListening::KeyboardListening (const juce::String& name) : portName (name)
{
    startMs = juce::Time::getMillisecondCounterHiRes();
    input = midiports::openInputNamed (midiports::backend(), portName, this);
}

KeyboardListening::~KeyboardListening()
{
    if (input != nullptr)
        input->stop();
}

void KeyboardListening::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m)
{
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
    HeldSignals signals; // before the port opens, so that Ctrl+C never finds the default handler
    {
        std::lock_guard<std::mutex> l (lock);
        startMs = juce::Time::getMillisecondCounterHiRes();
    }
    input->start();

    int taken = 0;
    double lastPortCheck = startMs;
    for (;;)
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        const bool timeUp = limits.seconds > 0 && now - startMs >= limits.seconds * 1000.0;
        if (now - lastPortCheck >= 500)
        {
            lastPortCheck = now;
            if (midiports::findInput (midiports::backend(), portName).isEmpty())
                return End::portGone;
        }

        // Asked before the queue is emptied: what came before the answer is then all taken.
        const bool interrupted = signals.received() > 0;
        const bool lastBatch = interrupted || timeUp || (finished && finished());
        std::deque<Heard> batch;
        {
            std::unique_lock<std::mutex> l (lock);
            if (! lastBatch)
                arrived.wait_for (l, std::chrono::milliseconds (50), [this] { return ! queue.empty(); });
            batch.swap (queue);
        }
        for (auto& heard : batch)
        {
            if (timeUp && heard.ms >= limits.seconds * 1000.0)
                return End::limitReached;
            if (take (heard))
                return End::done;
            if (limits.count > 0 && ++taken >= limits.count)
                return End::limitReached;
        }
        if (lastBatch)
            return interrupted ? End::interrupted : timeUp ? End::limitReached : End::done;
    }
}
} // namespace cli
