/*
 * Opens a MIDI input by name and hands its messages to onMessage on the message thread. listenTo
 * closes any earlier port, resolves the name to an identifier, then opens and watches the port.
 * The port's thread stamps and queues each message under pendingLock and triggers an async update.
 * handleAsyncUpdate takes the whole queue and delivers it in order, and stop undoes all of it and
 * drops what is queued.
 */
#include "KeyboardListener.h"

KeyboardListener::~KeyboardListener()
{
    stop();
}

bool KeyboardListener::listenTo (const juce::String& name)
{
    // The old port is closed before anything is reset, so its thread no longer writes to pending
    // or reads startMs.
    stop();
    portName = name;
    if (name.isEmpty())
        return false;

    // Set before the port starts, so every time stamp counts from this call.
    startMs = juce::Time::getMillisecondCounterHiRes();
    const auto ports = midiports::currentBackend();
    auto id = midiports::findInput (*ports, name, true);
    // If the identifier opened last time is listed again under this name, it overrides findInput's
    // choice, so of two ports sharing a name the same one is kept.
    for (auto& info : ports->getInputs())
        if (info.identifier == identifier && info.name.equalsIgnoreCase (name))
            id = identifier;
    if (id.isEmpty())
        return false;
    input = ports->openInput (id, this);
    if (input == nullptr)
        return false;
    // Stored only once the port has opened, so a failed attempt keeps the previous identifier for
    // the next try.
    identifier = id;
    watch = std::make_unique<midiports::PortWatch> (ports, id, midiports::PortWatch::Kind::input);
    input->start();
    return true;
}

void KeyboardListener::stop()
{
    // Once the port is closed its thread calls us no more; what it queued before is dropped.
    input = nullptr;
    watch = nullptr;
    // Cancelled before the queue is cleared, so no update left over from the old port runs.
    cancelPendingUpdate();
    std::lock_guard<std::mutex> l (pendingLock);
    pending.clear();
}

void KeyboardListener::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    auto copy = message;
    copy.setTimeStamp ((juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0);
    {
        std::lock_guard<std::mutex> l (pendingLock);
        // Full queue: with 4096 queued, the oldest is erased before the push, so the size stays at
        // 4096.
        if (pending.size() >= maxPending)
            pending.erase (pending.begin());
        pending.push_back (std::move (copy));
    }
    triggerAsyncUpdate();
}

void KeyboardListener::handleAsyncUpdate()
{
    std::vector<juce::MidiMessage> taken;
    {
        std::lock_guard<std::mutex> l (pendingLock);
        // Swapped out, so the lock is not held while onMessage runs.
        taken.swap (pending);
    }
    for (auto& message : taken)
        if (onMessage)
            onMessage (message);
}
