#include "MidiPorts.h"
#include "Utf8Text.h"

#include <mutex>

#if JUCE_LINUX || JUCE_BSD
 #include <alsa/asoundlib.h>
#endif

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

juce::Array<juce::MidiDeviceInfo> sanitised (juce::Array<juce::MidiDeviceInfo> infos)
{
    // Names come from the system's drivers and devices, in whatever bytes they chose. The
    // identifiers are the system's own and go back to it untouched.
    for (auto& info : infos)
        info.name = utf8text::sanitised (info.name);
    return infos;
}

#if JUCE_LINUX || JUCE_BSD
// The ALSA library writes its own complaints to standard error (a machine without a sequencer
// gets several lines per lookup); we say what went wrong ourselves.
void ignoreAlsaError (const char*, int, const char*, int, const char*, ...) {}
#endif

class JuceBackend final : public Backend
{
public:
    JuceBackend()
    {
       #if JUCE_LINUX || JUCE_BSD
        snd_lib_error_set_handler (&ignoreAlsaError);
       #endif
    }

    bool hasMidiSystem() override
    {
       #if JUCE_LINUX || JUCE_BSD
        // JUCE opens the sequencer the same way and, when that fails, lists nothing.
        snd_seq_t* sequencer = nullptr;
        if (snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0 || sequencer == nullptr)
            return false;
        snd_seq_close (sequencer);
       #endif
        return true;
    }

    juce::Array<juce::MidiDeviceInfo> getOutputs() override { return sanitised (juce::MidiOutput::getAvailableDevices()); }
    juce::Array<juce::MidiDeviceInfo> getInputs() override { return sanitised (juce::MidiInput::getAvailableDevices()); }

    std::unique_ptr<Output> openOutput (const juce::String& identifier) override
    {
        auto out = juce::MidiOutput::openDevice (identifier);
        return out ? std::make_unique<JuceOutput> (std::move (out)) : nullptr;
    }

    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        if (callback == nullptr)
            return {};
        auto in = juce::MidiInput::openDevice (identifier, callback);
        return in ? std::make_unique<JuceInput> (std::move (in)) : nullptr;
    }
};

juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& infos)
{
    juce::StringArray names;
    for (auto& info : infos)
        names.add (info.name);
    return names;
}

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

std::shared_ptr<Backend> currentBackend()
{
    std::lock_guard<std::mutex> l (backendLock);
    if (installed == nullptr)
        installed = makeJuceBackend();
    return installed;
}

Backend& backend() { return *currentBackend(); }

juce::StringArray Backend::getOutputNames() { return namesOf (getOutputs()); }
juce::StringArray Backend::getInputNames() { return namesOf (getInputs()); }

juce::String findOutput (Backend& b, const juce::String& name) { return identifierOf (b.getOutputs(), name, false); }

juce::String findInput (Backend& b, const juce::String& name, bool ignoreCase)
{
    return identifierOf (b.getInputs(), name, ignoreCase);
}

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
