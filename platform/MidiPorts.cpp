/*
 * Puts JUCE's MIDI ports behind the Output, Input and Backend interfaces, cleans port names, and
 * takes a single recursive lock on every JUCE call that lists, opens, starts, stops or closes a
 * port. The backend is made on first use unless one was installed. Adding the first device-list
 * listener starts a watcher thread that compares listings. Each change reaches every listener
 * still registered. PortWatch relists the ports only after such a change, to see whether its
 * identifier is still present.
 */
#include "MidiPorts.h"
#include "DeviceListWatcher.h"
#include "MidiSystem.h"
#include "Utf8Text.h"

#include <algorithm>
#include <mutex>

namespace midiports
{
namespace
{
// JUCE's ALSA ports share one client that JUCE makes and drops without a lock, and the device
// watcher lists ports on a thread of its own: every call that lists, opens or closes a port
// takes this lock.
std::recursive_mutex juceMidiLock;

// Only this file talks to JUCE's MIDI classes.
class JuceOutput final : public Output
{
public:
    explicit JuceOutput (std::unique_ptr<juce::MidiOutput> o) : out (std::move (o)) {}
    // The port is dropped inside the lock, so closing it cannot overlap a listing on the watcher's
    // thread.
    ~JuceOutput() override
    {
        std::lock_guard<std::recursive_mutex> l (juceMidiLock);
        out.reset();
    }
    void sendMessageNow (const juce::MidiMessage& m) override { out->sendMessageNow (m); }
    void sendBlockOfMessagesNow (const juce::MidiBuffer& b) override { out->sendBlockOfMessagesNow (b); }
    juce::String getName() const override { return utf8text::sanitised (out->getName()); }

private:
    std::unique_ptr<juce::MidiOutput> out;
};

class JuceInput final : public Input
{
public:
    explicit JuceInput (std::unique_ptr<juce::MidiInput> i) : in (std::move (i)) {}
    ~JuceInput() override
    {
        std::lock_guard<std::recursive_mutex> l (juceMidiLock);
        // Stopped under the same lock before it is destroyed, so a start or stop on another thread
        // cannot land in between.
        in->stop();
        in.reset();
    }
    void start() override
    {
        std::lock_guard<std::recursive_mutex> l (juceMidiLock);
        in->start();
    }
    void stop() override
    {
        std::lock_guard<std::recursive_mutex> l (juceMidiLock);
        in->stop();
    }
    juce::String getName() const override { return utf8text::sanitised (in->getName()); }

private:
    std::unique_ptr<juce::MidiInput> in;
};

// Takes the array by value and returns the cleaned copy, leaving JUCE's list and every identifier
// as they were.
juce::Array<juce::MidiDeviceInfo> sanitised (juce::Array<juce::MidiDeviceInfo> infos)
{
    // Names come from the system's drivers and devices, in whatever bytes they chose. The
    // identifiers are the system's own and go back to it untouched.
    for (auto& info : infos)
        info.name = utf8text::sanitised (info.name);
    return infos;
}

// JUCE 7.0.5 tells nobody when ports come or go, but asks the system afresh on every listing
// (ALSA on Linux, winmm on Windows): a watcher compares the lists about once a second.
class JuceBackend final : public Backend, public DeviceLister
{
public:
    // Silenced when the backend is made, before the first listing can let the library write
    // anything.
    JuceBackend() { midisystem::silenceLibraryComplaints(); }

    bool hasMidiSystem() override { return midisystem::isAvailable(); }

    juce::Array<juce::MidiDeviceInfo> getOutputs() override { return listOutputs(); }
    juce::Array<juce::MidiDeviceInfo> getInputs() override { return listInputs(); }

    std::unique_ptr<Output> openOutput (const juce::String& identifier) override
    {
        std::lock_guard<std::recursive_mutex> l (juceMidiLock);
        auto out = juce::MidiOutput::openDevice (identifier);
        return out ? std::make_unique<JuceOutput> (std::move (out)) : nullptr;
    }

    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        // With no callback nothing is opened at all, and the caller gets null just as for a
        // missing port.
        if (callback == nullptr)
            return {};
        std::lock_guard<std::recursive_mutex> l (juceMidiLock);
        auto in = juce::MidiInput::openDevice (identifier, callback);
        return in ? std::make_unique<JuceInput> (std::move (in)) : nullptr;
    }

private:
    // The watcher's side: it calls these from its own thread, hence the lock around each JUCE
    // listing.
    juce::Array<juce::MidiDeviceInfo> listOutputs() override
    {
        std::lock_guard<std::recursive_mutex> l (juceMidiLock);
        return sanitised (juce::MidiOutput::getAvailableDevices());
    }
    juce::Array<juce::MidiDeviceInfo> listInputs() override
    {
        std::lock_guard<std::recursive_mutex> l (juceMidiLock);
        return sanitised (juce::MidiInput::getAvailableDevices());
    }

    // The watcher is made only once someone listens and then kept; when the last listener goes it
    // is told to stop watching rather than destroyed.
    void listenersChanged (bool anyListening) override
    {
        std::lock_guard<std::mutex> l (watcherLock);
        if (anyListening && watcher == nullptr)
            watcher = std::make_unique<DeviceListWatcher> (*this, [this] { deviceListChanged(); });
        if (watcher != nullptr)
            watcher->setWatching (anyListening);
    }

    std::mutex watcherLock;
    std::unique_ptr<DeviceListWatcher> watcher; // made when first needed; its thread sleeps while nobody listens
};

juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& infos)
{
    juce::StringArray names;
    for (auto& info : infos)
        names.add (info.name);
    return names;
}

// The first match in the system's order wins. With two ports both named "Keys", the identifier of
// the earlier one is returned and the later one is never found by name.
juce::String identifierOf (const juce::Array<juce::MidiDeviceInfo>& infos, const juce::String& name, bool ignoreCase)
{
    for (auto& info : infos)
        if (ignoreCase ? info.name.equalsIgnoreCase (name) : info.name == name)
            return info.identifier;
    return {};
}

std::mutex backendLock;
std::shared_ptr<Backend> installed;
} // namespace

std::shared_ptr<Backend> makeJuceBackend() { return std::make_shared<JuceBackend>(); }

void setBackend (std::shared_ptr<Backend> b)
{
    std::lock_guard<std::mutex> l (backendLock);
    installed = std::move (b);
}

// A backend installed as null is replaced here by a new JUCE one. The shared pointer keeps a
// backend alive for a holder even after another is installed.
std::shared_ptr<Backend> currentBackend()
{
    std::lock_guard<std::mutex> l (backendLock);
    if (installed == nullptr)
        installed = makeJuceBackend();
    return installed;
}

Backend& backend() { return *currentBackend(); }

juce::StringArray Backend::getOutputNames() { return namesOf (getOutputs()); }

// Whether this is the first listener is decided under the lock. listenersChanged is called after
// the lock is released, so the backend may take its own locks.
void Backend::addDeviceListListener (DeviceListListener* listener)
{
    bool first;
    {
        std::lock_guard<std::mutex> l (listenersLock);
        first = listeners.empty();
        listeners.push_back (listener);
    }
    if (first)
        listenersChanged (true);
}

// The call counts as last only if it removed something and left the list empty. Removing an
// unknown listener never stops the watcher. Every copy of the listener is erased.
void Backend::removeDeviceListListener (DeviceListListener* listener)
{
    bool last;
    {
        // Waits out a call in progress, unless it is this thread's own.
        std::lock_guard<std::recursive_mutex> calls (callLock);
        std::lock_guard<std::mutex> l (listenersLock);
        const auto before = listeners.size();
        listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
        last = listeners.empty() && before != 0 && listeners.size() != before;
    }
    if (last)
        listenersChanged (false);
}

// Works on a snapshot and checks each listener again just before calling it, so a listener removed
// by an earlier one is skipped. callLock is recursive so that a listener can remove itself from
// inside its own callback.
void Backend::deviceListChanged()
{
    std::lock_guard<std::recursive_mutex> calls (callLock);
    std::vector<DeviceListListener*> now;
    {
        std::lock_guard<std::mutex> l (listenersLock);
        now = listeners;
    }
    for (auto* listener : now)
    {
        bool stillThere;
        {
            std::lock_guard<std::mutex> l (listenersLock);
            stillThere = std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
        }
        if (stillThere)
            listener->deviceListChanged();
    }
}
juce::StringArray Backend::getInputNames() { return namesOf (getInputs()); }

PortWatch::PortWatch (std::shared_ptr<Backend> b, const juce::String& id, Kind k)
    : ports (std::move (b)), identifier (id), kind (k), listening (*ports, *this)
{
    // An empty identifier names no port, so the watch is gone from the start and never lists.
    gone = identifier.isEmpty();
}

bool PortWatch::isGone()
{
    // Only a reported change leads to a listing. changed starts true, so the first call lists;
    // later calls return the cached answer until the next change, and never again once gone.
    if (gone || ! changed.exchange (false))
        return gone;
    const auto listed = kind == Kind::output ? ports->getOutputs() : ports->getInputs();
    gone = std::none_of (listed.begin(), listed.end(), [this] (const juce::MidiDeviceInfo& p) { return p.identifier == identifier; });
    return gone;
}

juce::String findOutput (Backend& b, const juce::String& name) { return identifierOf (b.getOutputs(), name, false); }

juce::String findInput (Backend& b, const juce::String& name, bool ignoreCase)
{
    return identifierOf (b.getInputs(), name, ignoreCase);
}

// An unknown name gives an empty identifier, and then null without any attempt to open.
std::unique_ptr<Output> openOutputNamed (Backend& b, const juce::String& name)
{
    const auto identifier = findOutput (b, name);
    return identifier.isNotEmpty() ? b.openOutput (identifier) : nullptr;
}

std::unique_ptr<Input> openInputNamed (Backend& b, const juce::String& name, juce::MidiInputCallback* callback,
                                       bool ignoreCase)
{
    const auto identifier = findInput (b, name, ignoreCase);
    return identifier.isNotEmpty() ? b.openInput (identifier, callback) : nullptr;
}

} // namespace midiports
