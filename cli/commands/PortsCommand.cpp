#include "CommandSupport.h"
#include "MidiPorts.h"

#include <ostream>

namespace cli
{
Command makePortsCommand()
{
    return { "ports", "velmo ports", "list the MIDI outputs and inputs",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, {}, false, [] (const Options&, Streams& s)
                 {
                     if (const int failure = requireMidiSystem (s))
                         return failure;
                     auto& ports = midiports::backend();
                     for (auto& name : ports.getOutputNames())
                         s.out << "out: " << name << "\n";
                     for (auto& name : ports.getInputNames())
                         s.out << "in: " << name << "\n";
                     s.out << std::flush;
                     return 0;
                 });
             } };
}
} // namespace cli
