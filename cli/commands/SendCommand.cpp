#include "CommandSupport.h"
#include "KeyboardListening.h"
#include "PlayScript.h"
#include "ProductRange.h"
#include "Simulation.h"
#include "VerifyReport.h"

#include <ostream>

namespace cli
{
namespace
{
// The controls to touch, in order: those the simulated unit's script plays, or else every
// control of the map.
std::vector<ControlSummary> controlsToTouch (const Options& o, const CtMap& map)
{
    const auto preset = summariseControls (map);
    if (! o.has ("--play"))
        return preset;
    std::vector<ControlSummary> touched;
    for (auto& action : sim::PlayScript::parse (o.get ("--play")).actions)
        for (auto& c : preset)
            if (c.cid == action.cid)
                touched.push_back (c);
    return touched;
}

// Whether the simulated unit has played its whole script and everything it sent has arrived.
bool scriptPlayed()
{
    auto* unit = sim::installedUnit();
    if (unit == nullptr || ! unit->waitUntilPlayed (0))
        return unit == nullptr;
    if (auto* bus = dynamic_cast<midiports::VirtualMidiBus*> (&unit->getBus()))
        bus->waitUntilDelivered();
    return true;
}

// After a send, each touched control against the map just sent. Ends when every control on
// the list has been touched, when the simulated unit's script has been played, at --seconds,
// or with Ctrl+C; exit 1 when any differs or was not touched.
int verify (const Options& o, Streams& s, const juce::String& port, const ListeningLimits& limits)
{
    KeyboardListening listening (port, s.err);

    Verification verification (controlsToTouch (o, Vantry::getInstance()->getCurrentMap()));
    // A person is told which control comes next; a script knows its order.
    const bool prompt = ! o.has ("--play");
    const auto promptNext = [&]
    {
        if (prompt && verification.nextToTouch() != nullptr)
            s.err << "velmo: touch " << verification.nextToTouch()->caption << std::endl;
    };
    promptNext();
    if (! verification.isComplete())
        listening.listen (limits, [&] (const KeyboardListening::Heard& heard)
        {
            const auto* before = verification.nextToTouch();
            verification.receive (heard.message);
            if (verification.nextToTouch() != before)
                promptNext();
            return verification.isComplete();
        }, o.has ("--play") ? std::function<bool()> (scriptPlayed) : std::function<bool()>());

    for (auto& line : verifyReportLines (verification))
        s.out << line << "\n";
    s.out << std::flush;

    const int differ = verification.numMismatched(), untouched = verification.numUntouched();
    if (differ == 0 && untouched == 0)
        return 0;
    juce::StringArray reasons;
    if (differ > 0)
        reasons.add (juce::String (differ) + (differ == 1 ? " control does" : " controls do") + " not send what the preset says");
    if (untouched > 0)
        reasons.add (juce::String (untouched) + (untouched == 1 ? " control was" : " controls were") + " not touched");
    return fail (s, "verify failed", port, reasons.joinIntoString ("; "));
}
} // namespace

Command makeSendCommand()
{
    return { "send", "velmo send [--port NAME] [--pid N] [--mode SLUG] [--file PATH] [--verify [--seconds S]]",
             "send the mapping to a keyboard (default: the editor's default device); --verify: then touch each "
             "control as asked (or --play a simulated unit) and see whether it sends what the map says",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, { "--port", "--pid", "--mode", "--file", "--seconds" }, false,
                                    [] (const Options& o, Streams& s)
                 {
                     ListeningLimits limits;
                     if (o.has ("--seconds") && ! o.isSet ("--verify"))
                     {
                         s.err << "velmo: --seconds goes with --verify" << std::endl;
                         return 2;
                     }
                     if (const int failure = readListeningLimits (o, s, limits))
                         return failure;
                     if (const int failure = requireMidiSystem (s))
                         return failure;
                     StoreSession session;
                     if (const int failure = prepareStore (o, s))
                         return failure;

                     auto& store = *Vantry::getInstance();
                     auto port = o.has ("--port") ? o.get ("--port") : getFirstDevnamByPidRange();
                     // Verifying is a session at the keyboard: one not plugged in yet is waited for.
                     if (o.isSet ("--verify"))
                         waitForKeyboardOutput (port, limits, s.err);
                     store.setCurrentOutputDevice (port);
                     const auto result = store.sendCurrentMapping();
                     if (result.failed())
                     {
                         // The store's reason may begin with the port's name, which the line gives already.
                         const auto reason = result.getErrorMessage();
                         const auto prefix = port + ": ";
                         return fail (s, "cannot send map", port,
                                      port.isNotEmpty() && reason.startsWith (prefix) ? reason.substring (prefix.length()) : reason);
                     }
                     s.out << "Done!" << std::endl;
                     return o.isSet ("--verify") ? verify (o, s, port, limits) : 0;
                 }, { "--verify" });
             } };
}
} // namespace cli
