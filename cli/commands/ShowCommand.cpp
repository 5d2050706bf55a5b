/*
 * Builds the show command. After one map source is checked and the store is prepared within a
 * StoreSession, it prints one tab-separated line for each control summarised from the current map:
 * caption, type slug, channel, number and name.
 */
#include "CommandSupport.h"
#include "ControlSummary.h"

#include <ostream>

namespace cli
{
Command makeShowCommand()
{
    return { "show", "velmo show [--file PATH | --mode SLUG]",
             "list what each control of a map sends, with the names the editor shows",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, { "--file", "--mode" }, false, [] (const Options& o, Streams& s)
                 {
                     if (const int failure = checkOneMapSource (o, s))
                         return failure;
                     StoreSession session;
                     if (const int failure = prepareStore (o, s))
                         return failure;

                     // The editor's lists indent some names (" D(5)"); a line carries the name alone.
                     for (const auto& c : summariseControls (Vantry::getInstance()->getCurrentMap()))
                         s.out << c.caption << "\t" << c.type.getSlug() << "\t" << c.channel << "\t" << c.number
                               << "\t" << c.name.trimStart() << "\n";
                     // The lines end in a bare "\n", so the output is flushed once after the loop
                     // rather than per line.
                     s.out << std::flush;
                     return 0;
                 });
             } };
}
} // namespace cli
