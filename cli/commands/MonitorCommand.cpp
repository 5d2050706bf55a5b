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
                     juce::String port;
                     if (const int failure = findKeyboardInput (o, s, "cannot monitor", port))
                         return failure;

                     KeyboardListening listening (port);
                     if (! listening.isOpen())
                         return fail (s, "cannot monitor", port, "could not open the MIDI input");

                     const auto map = Vantry::getInstance()->getCurrentMap();
                     const auto end = listening.listen (limits, [&] (const KeyboardListening::Heard& heard)
                     {
                         s.out << juce::String (heard.ms / 1000.0, 3) << "\t" << bytesColumn (heard.message) << "\t"
                               << describeMessage (heard.message) << "\t"
                               << captionsOf (controlsSending (map, heard.message)) << std::endl;
                         return false;
                     });
                     if (end == KeyboardListening::End::portGone)
                         return fail (s, "monitor stopped", port, "the MIDI input has gone");
                     return 0;
                 });
             } };
}
} // namespace cli
