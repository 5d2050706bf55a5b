#include "MidiPorts.h"
#include "Utf8Text.h"

#include <mutex>

namespace midiports
{
namespace
{
// Only this file talks to JUCE's MIDI classes.
class JuceOutput final : public Output
{
public:
    explicit JuceOutput (std::unique_ptr<juce::MidiOutput> o) : out (std::move (o)) {}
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
    ~JuceInput() override { in->stop(); }
    void start() override { in->start(); }
    void stop() override { in->stop(); }
    juce::String getName() const override { return utf8text::sanitised (in->getName()); }

private:
    std::unique_ptr<juce::MidiInput> in;
};

juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& infos)
{
    // Names come from the system's drivers and devices, in whatever bytes they chose.
    juce::StringArray names;
    for (auto& info : infos)
        names.add (utf8text::sanitised (info.name));
    return names;
}

class JuceBackend final : public Backend
{
public:
    juce::StringArray getOutputNames() override { return namesOf (juce::MidiOutput::getAvailableDevices()); }
    juce::StringArray getInputNames() override { return namesOf (juce::MidiInput::getAvailableDevices()); }

    std::unique_ptr<Output> openOutput (int index) override
    {
        auto devices = juce::MidiOutput::getAvailableDevices();
        if (! juce::isPositiveAndBelow (index, devices.size()))
            return {};
        auto out = juce::MidiOutput::openDevice (devices[index].identifier);
        return out ? std::make_unique<JuceOutput> (std::move (out)) : nullptr;
    }

    std::unique_ptr<Input> openInput (int index, juce::MidiInputCallback* callback) override
    {
        auto devices = juce::MidiInput::getAvailableDevices();
        if (! juce::isPositiveAndBelow (index, devices.size()))
            return {};
        auto in = juce::MidiInput::openDevice (devices[index].identifier, callback);
        return in ? std::make_unique<JuceInput> (std::move (in)) : nullptr;
    }
};

std::mutex backendLock;
std::shared_ptr<Backend> installed;
} // namespace

std::shared_ptr<Backend> makeJuceBackend() { return std::make_shared<JuceBackend>(); }

void setBackend (std::shared_ptr<Backend> b)
{
    std::lock_guard<std::mutex> l (backendLock);
    installed = std::move (b);
}

std::shared_ptr<Backend> currentBackend()
{
    std::lock_guard<std::mutex> l (backendLock);
    if (installed == nullptr)
        installed = makeJuceBackend();
    return installed;
}

Backend& backend() { return *currentBackend(); }

int indexOfOutput (const juce::String& name) { return backend().getOutputNames().indexOf (name); }
int indexOfInput (const juce::String& name) { return backend().getInputNames().indexOf (name); }

} // namespace midiports
