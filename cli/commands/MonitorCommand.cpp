/*
 * Prints each message from a keyboard as a row: the seconds since listening began, to the
 * millisecond, then its first bytes, a description, and the captions of the map's controls that
 * send it. Before the store is touched, the command checks that there is only one map source, then
 * the listening limits, then the MIDI service. The store is then prepared for this command only,
 * and the map is read once, before listening starts. The exit code depends only on whether a port
 * was ever open.
 */
#include "KeyboardListening.h"
#include "MessageLookup.h"

#include <ostream>

namespace cli
{
namespace
{
// Of SysEx, its length and first bytes are enough to tell it apart.
juce::String bytesColumn (const juce::MidiMessage& m) { return messageBytes (m, 8); }
} // namespace

Command makeMonitorCommand()
{
    return { "monitor", "velmo monitor [--port NAME] [--mode SLUG | --file PATH] [--count N] [--seconds S]",
             "print each message from a keyboard: seconds, bytes, what it is, the controls that send it under the map; "
             "Ctrl+C ends it",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, { "--port", "--mode", "--file", "--count", "--seconds" }, false,
                                    [] (const Options& o, Streams& s)
                 {
                     if (const int failure = checkOneMapSource (o, s))
                         return failure;
                     ListeningLimits limits;
                     if (const int failure = readListeningLimits (o, s, limits))
                         return failure;
                     if (const int failure = requireMidiSystem (s))
                         return failure;
                     StoreSession session;
                     if (const int failure = prepareStore (o, s))
                         return failure;
                     // Without --port, the first keyboard there is, or the first to come.
                     KeyboardListening listening (o.has ("--port") ? o.get ("--port") : juce::String(), s.err);
                     // const auto holds a copy, so every row is matched against the map as it was
                     // prepared.
                     const auto map = Vantry::getInstance()->getCurrentMap();
                     const auto end = listening.listen (limits, [&] (const KeyboardListening::Heard& heard)
                     {
                         // std::endl flushes each row, so it appears as soon as the message
                         // arrives.
                         s.out << juce::String (heard.ms / 1000.0, 3) << "\t" << bytesColumn (heard.message) << "\t"
                               << describeMessage (heard.message) << "\t"
                               << captionsOf (controlsSending (map, heard.message)) << std::endl;
                         // Returning false keeps listening, so only the limits or Ctrl+C end the
                         // command.
                         return false;
                     });
                     juce::ignoreUnused (end);
                     // A port that was open at any time counts as success, even if the keyboard
                     // later went. Otherwise the message depends on whether a port name was ever
                     // known.
                     if (listening.wasConnected())
                         return 0;
                     if (listening.getPortName().isEmpty())
                         return fail (s, "cannot monitor", {}, "no keyboard found; name its port with --port (velmo ports lists them)");
                     return fail (s, "cannot monitor", listening.getPortName(), "no MIDI input of that name (velmo ports lists them)");
                 });
             } };
}
} // namespace cli
