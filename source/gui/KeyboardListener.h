#pragma once

#include "MidiPorts.h"

#include <juce_events/juce_events.h>
#include <functional>
#include <mutex>
#include <vector>

// Listens to what a keyboard sends, on the program's input port of the keyboard's name.
// The port's thread only queues the messages; the message thread takes them, in order,
// when it next runs, so nothing here is polled and nothing waits while no message comes.
class KeyboardListener : private juce::MidiInputCallback, private juce::AsyncUpdater
{
public:
    KeyboardListener() = default;
    ~KeyboardListener() override;

    // Called on the message thread for each message; its time stamp is in seconds since
    // listening started.
    std::function<void (const juce::MidiMessage&)> onMessage;

    // Opens the input of that name (letter case aside), closing the one open before; false,
    // and listening to nothing, when there is no such input. The port listened to before, if
    // it is there again under this name, is taken first.
    bool listenTo (const juce::String& portName);
    void stop();

    bool isListening() const { return input != nullptr; }
    // True once the input listened to has gone from the system's list (unplugged).
    bool isPortGone() { return watch != nullptr && watch->isGone(); }
    // The name listened to, or the one last asked for when it could not be opened.
    const juce::String& getPortName() const { return portName; }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override;
    void handleAsyncUpdate() override;

    // A message thread held up (a modal loop that does not dispatch) must not make the queue
    // grow without end: beyond this many, the oldest are dropped.
    static constexpr size_t maxPending = 4096;

    std::mutex pendingLock;
    std::vector<juce::MidiMessage> pending;
    double startMs = 0; // written before the port starts, read by its thread after

    std::unique_ptr<midiports::Input> input;
    std::unique_ptr<midiports::PortWatch> watch;
    juce::String portName, identifier;

    JUCE_DECLARE_NON_COPYABLE (KeyboardListener)
};
