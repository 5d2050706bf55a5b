/*
 * Collects every MIDI message that arrives on one named input port so a test can read them back
 * later. The constructor opens the port through the given backend with this object as its callback
 * and starts it, and the destructor stops it. Messages arrive on the input's own thread, so each
 * access to the list takes the one mutex.
 */
#pragma once

#include "MidiPorts.h"

#include <mutex>
#include <vector>

// Listens on an input port as a program would, keeping every message that arrives.
class ListeningInput final : public juce::MidiInputCallback
{
public:
    ListeningInput (midiports::Backend& backend, const juce::String& portName)
        : input (midiports::openInputNamed (backend, portName, this))
    {
        // If no port of that name opens, the object still works but receives nothing, which isOpen
        // reports.
        if (input != nullptr)
            input->start();
    }
    ~ListeningInput() override
    {
        if (input != nullptr)
            input->stop();
    }

    bool isOpen() const { return input != nullptr; }

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
    {
        std::lock_guard<std::mutex> l (lock);
        received.push_back (m);
    }

    // Each message as upper-case hex bytes separated by blanks, one string per message.
    std::vector<juce::String> hex() const
    {
        std::lock_guard<std::mutex> l (lock);
        std::vector<juce::String> lines;
        for (auto& m : received)
            lines.push_back (juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase());
        return lines;
    }

    std::vector<juce::MidiMessage> messages() const
    {
        std::lock_guard<std::mutex> l (lock);
        // Returns a copy taken under the lock, so the caller can read it while more messages
        // arrive.
        return received;
    }

    void clear()
    {
        std::lock_guard<std::mutex> l (lock);
        received.clear();
    }

private:
    mutable std::mutex lock;
    std::vector<juce::MidiMessage> received;
    std::unique_ptr<midiports::Input> input;
};
