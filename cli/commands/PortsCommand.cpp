/*
 * Lists the MIDI outputs and inputs, and with --watch keeps printing the ports that come and go
 * until Ctrl+C. The watch loop keeps the last lists it printed. Each time the device-list listener
 * signals a change, it fetches fresh lists, prints the difference from the old ones and keeps the
 * new ones. Each wait times out after 100 ms, so the loop can see Ctrl+C, which HeldSignals counts
 * for received().
 */
#include "CommandSupport.h"
#include "HeldSignals.h"
#include "MidiPorts.h"

#include <condition_variable>
#include <mutex>
#include <ostream>
#include <utility>

namespace cli
{
namespace
{
// Wakes the command's thread when the ports change.
class ChangeSignal final : public midiports::DeviceListListener
{
public:
    void deviceListChanged() override
    {
        std::lock_guard<std::mutex> l (lock);
        changed = true;
        wake.notify_all();
    }
    // True when the ports changed; false after a while without a change, so that the
    // caller can look at Ctrl+C.
    bool waitForChange()
    {
        std::unique_lock<std::mutex> l (lock);
        wake.wait_for (l, std::chrono::milliseconds (100), [this] { return changed; });
        return std::exchange (changed, false);
    }

private:
    std::mutex lock;
    std::condition_variable wake;
    bool changed = false;
};

// contains compares whole device infos, so a port with the same name but a new identifier also
// counts as a different port.
bool listed (const juce::Array<juce::MidiDeviceInfo>& ports, const juce::MidiDeviceInfo& port)
{
    return ports.contains (port);
}

// "-" for each port that went (or had another name), then "+" for each that came.
void printChanges (std::ostream& out, const char* kind, const juce::Array<juce::MidiDeviceInfo>& before,
                   const juce::Array<juce::MidiDeviceInfo>& now)
{
    for (auto& port : before)
        if (! listed (now, port))
            out << "-" << kind << ": " << port.name << "\n";
    for (auto& port : now)
        if (! listed (before, port))
            out << "+" << kind << ": " << port.name << "\n";
}

int watch (midiports::Backend& ports, Streams& s)
{
    // Created first, so that Ctrl+C is held for the whole watch, before the listener is
    // registered.
    HeldSignals signals;
    ChangeSignal signal;
    midiports::ScopedDeviceListListener listening (ports, signal);
    // The lists are taken after the listener is registered. A change in between is therefore not
    // lost: it wakes the loop and is compared against these lists.
    auto outputs = ports.getOutputs();
    auto inputs = ports.getInputs();
    for (auto& port : outputs)
        s.out << "out: " << port.name << "\n";
    for (auto& port : inputs)
        s.out << "in: " << port.name << "\n";
    s.out << std::flush;

    while (signals.received() == 0)
    {
        // A timeout without a change goes straight back to check for Ctrl+C.
        if (! signal.waitForChange())
            continue;
        auto nowOutputs = ports.getOutputs();
        auto nowInputs = ports.getInputs();
        printChanges (s.out, "out", outputs, nowOutputs);
        printChanges (s.out, "in", inputs, nowInputs);
        s.out << std::flush;
        // The new lists become the base for the next difference.
        outputs = std::move (nowOutputs);
        inputs = std::move (nowInputs);
    }
    return 0;
}
} // namespace

Command makePortsCommand()
{
    return { "ports", "velmo ports [--watch]",
             "list the MIDI outputs and inputs; --watch: then one line per port that comes (+) or goes (-), "
             "until Ctrl+C",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, {}, false, [] (const Options& o, Streams& s)
                 {
                     if (const int failure = requireMidiSystem (s))
                         return failure;
                     auto ports = midiports::currentBackend();
                     if (o.isSet ("--watch"))
                         return watch (*ports, s);
                     // Without --watch, the names are printed once, from the name lists.
                     for (auto& name : ports->getOutputNames())
                         s.out << "out: " << name << "\n";
                     for (auto& name : ports->getInputNames())
                         s.out << "in: " << name << "\n";
                     s.out << std::flush;
                     return 0;
                 }, { "--watch" });
             } };
}
} // namespace cli
