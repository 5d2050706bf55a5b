#include "KeyboardListener.h"

KeyboardListener::~KeyboardListener()
{
    stop();
}

bool KeyboardListener::listenTo (const juce::String& name)
{
    stop();
    portName = name;
    if (name.isEmpty())
        return false;

    startMs = juce::Time::getMillisecondCounterHiRes();
    input = midiports::openInputNamed (midiports::backend(), name, this, true);
    if (input != nullptr)
        input->start();
    return input != nullptr;
}

void KeyboardListener::stop()
{
    // Once the port is closed its thread calls us no more; what it queued before is dropped.
    input = nullptr;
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
        taken.swap (pending);
    }
    for (auto& message : taken)
        if (onMessage)
            onMessage (message);
}
