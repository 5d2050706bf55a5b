#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>

// The one seam between the program and the operating system's MIDI service.
// Everything that lists or opens a port goes through here, so that tests, the CLI and
// the simulated keyboards can put an in-process bus in place of the real ports.
namespace midiports
{

class Output
{
public:
    virtual ~Output() = default;
    virtual void sendMessageNow (const juce::MidiMessage&) = 0;
    virtual void sendBlockOfMessagesNow (const juce::MidiBuffer&) = 0;
    virtual juce::String getName() const = 0;
};

class Input
{
public:
    virtual ~Input() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual juce::String getName() const = 0;
};

class Backend
{
public:
    virtual ~Backend() = default;
    // Names in the system's order, unfiltered; an index into these opens the port.
    virtual juce::StringArray getOutputNames() = 0;
    virtual juce::StringArray getInputNames() = 0;
    virtual std::unique_ptr<Output> openOutput (int index) = 0;
    // The callback runs on a thread of the backend's, never the message thread.
    virtual std::unique_ptr<Input> openInput (int index, juce::MidiInputCallback* callback) = 0;
};

// The backend in use; the JUCE one unless another was installed at start.
Backend& backend();

// Installs a backend for the rest of the run (or until the next call); null restores JUCE's.
void setBackend (std::shared_ptr<Backend>);
std::shared_ptr<Backend> currentBackend();

std::shared_ptr<Backend> makeJuceBackend();

// Convenience lookups by exact name (case matters): -1 when absent.
int indexOfOutput (const juce::String& name);
int indexOfInput (const juce::String& name);

} // namespace midiports
