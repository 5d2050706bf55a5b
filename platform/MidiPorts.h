#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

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

// Told when the list of inputs or outputs has changed: a port came, went or was renamed. The
// call comes on a thread of the backend's (never with the backend's own locks held), so a
// listener only hands the news on (sets a flag, wakes its own thread or the message thread)
// and never waits for the message thread.
class DeviceListListener
{
public:
    virtual ~DeviceListListener() = default;
    virtual void deviceListChanged() = 0;
};

// A port is listed with its name and opened by its identifier. The identifier stays with the
// port while it exists; the position in the list does not: ports move whenever a unit comes
// or goes, which a unit does when it enters or leaves firmware-upgrade mode.
class Backend
{
public:
    virtual ~Backend() = default;
    // The ports in the system's order, unfiltered.
    virtual juce::Array<juce::MidiDeviceInfo> getOutputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getInputs() = 0;
    // Null when no port has that identifier (any more).
    virtual std::unique_ptr<Output> openOutput (const juce::String& identifier) = 0;
    // The callback runs on a thread of the backend's, never the message thread.
    virtual std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) = 0;

    // Whether the system's MIDI service is there at all; without it every list is empty, and
    // an empty list then tells nothing about the keyboards.
    virtual bool hasMidiSystem() { return true; }

    // The names alone, in the same order.
    juce::StringArray getOutputNames();
    juce::StringArray getInputNames();

    // After removal returns, the listener is not being called and will not be.
    void addDeviceListListener (DeviceListListener*);
    void removeDeviceListListener (DeviceListListener*);

protected:
    // Tells every listener; a backend calls it with none of its own locks held.
    void deviceListChanged();
    // A backend that has to look for changes itself does so only while someone listens.
    virtual void listenersChanged (bool /*anyListening*/) {}

private:
    std::mutex listenersLock;
    std::recursive_mutex callLock; // held while listeners are told
    std::vector<DeviceListListener*> listeners;
};

// Listens to a backend's device list for as long as it lives.
class ScopedDeviceListListener
{
public:
    ScopedDeviceListListener (Backend& b, DeviceListListener& l) : backend (b), listener (l)
    {
        backend.addDeviceListListener (&listener);
    }
    ~ScopedDeviceListListener() { backend.removeDeviceListListener (&listener); }

private:
    Backend& backend;
    DeviceListListener& listener;
};

// Whether a port is still there, for work that must stop at once when its unit goes away
// (a transfer, an upload). It looks at the lists only after they changed, so asking before
// every message costs nothing while nothing comes or goes.
class PortWatch final : private DeviceListListener
{
public:
    enum class Kind { output, input };
    PortWatch (std::shared_ptr<Backend>, const juce::String& identifier, Kind);

    // True once the port is no longer listed; it stays true, as a port that comes back is
    // another connection.
    bool isGone();

private:
    void deviceListChanged() override { changed = true; }

    const std::shared_ptr<Backend> ports;
    const juce::String identifier;
    const Kind kind;
    std::atomic<bool> changed { true }; // a look first: it may have gone before the watch began
    bool gone = false;
    ScopedDeviceListListener listening; // last: it stops first
};

// The backend in use; the JUCE one unless another was installed at start.
Backend& backend();

// Installs a backend for the rest of the run (or until the next call); null restores JUCE's.
void setBackend (std::shared_ptr<Backend>);
std::shared_ptr<Backend> currentBackend();

std::shared_ptr<Backend> makeJuceBackend();

// The identifier of the first port of that name (exact, or ignoring letter case for inputs
// when asked); empty when there is none.
juce::String findOutput (Backend&, const juce::String& name);
juce::String findInput (Backend&, const juce::String& name, bool ignoreCase = false);

// Finds the port once by its name, then opens it by its identifier; null when absent.
std::unique_ptr<Output> openOutputNamed (Backend&, const juce::String& name);
std::unique_ptr<Input> openInputNamed (Backend&, const juce::String& name, juce::MidiInputCallback*,
                                       bool ignoreCase = false);

} // namespace midiports
