/*
 * Prints, one per line in hex, the MIDI messages that sending the current map would carry, without
 * reaching a real device. The command prepares the store for this one run, then swaps the MIDI
 * service for a private virtual bus whose only port records what it is sent. It names that port as
 * the store's output and runs the store's ordinary send. The capture must be created after
 * prepareStore and must outlive sendCurrentMapping, because its destructor puts the earlier
 * service back.
 */
#include "CommandSupport.h"
#include "VirtualMidiBus.h"

#include <ostream>

namespace cli
{
namespace
{
// An output port that keeps what it is sent. While it lives, its own bus is the MIDI service,
// so the store's real transfer code sends into it.
class CapturePort final : public midiports::VirtualMidiBus::Device
{
public:
    // previous takes the current service before the body calls setBackend, so the destructor can
    // put back the service that was there before.
    CapturePort() : previous (midiports::currentBackend())
    {
        pairId = bus->addPortPair (name, this);
        midiports::setBackend (bus);
    }

    ~CapturePort() override
    {
        // Undoes the constructor's steps in reverse: the earlier service comes back first, then
        // this bus loses its port pair.
        midiports::setBackend (previous);
        bus->removePortPair (pairId);
    }

    void receivedFromHost (int, const juce::MidiMessage& m) override { messages.push_back (m); }

    const juce::String name { "velmo encode capture" };
    std::vector<juce::MidiMessage> messages;

private:
    std::shared_ptr<midiports::Backend> previous;
    std::shared_ptr<midiports::VirtualMidiBus> bus = std::make_shared<midiports::VirtualMidiBus>();
    int pairId = 0;
};
} // namespace

Command makeEncodeCommand()
{
    return { "encode", "velmo encode [--pid N] [--mode SLUG] [--file PATH]",
             "print the messages a send would carry, one per line",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, { "--pid", "--mode", "--file" }, false, [] (const Options& o, Streams& s)
                 {
                     StoreSession session;
                     if (const int failure = prepareStore (o, s))
                         return failure;

                     CapturePort capture;
                     auto& store = *Vantry::getInstance();
                     // The output is chosen by the capture port's name, which is registered on the
                     // bus that is now the MIDI service.
                     store.setCurrentOutputDevice (capture.name);
                     const auto result = store.sendCurrentMapping();
                     if (result.failed())
                         return fail (s, "cannot encode map", {}, result.getErrorMessage());
                     for (auto& m : capture.messages)
                         s.out << hexBytes (m) << "\n";
                     s.out << std::flush;
                     return 0;
                 });
             } };
}
} // namespace cli
