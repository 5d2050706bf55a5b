/*
 * For each port name given as a plain argument, prints the product id that the name maps to and
 * that product's name, tab-separated. A name that begins with a dash must come after "--". With no
 * names the command exits with code 2.
 */
#include "CommandSupport.h"
#include "qavlo_Product.h"

#include <ostream>

namespace cli
{
Command makeIdentifyCommand()
{
    return { "identify", "velmo identify NAME...",
             "print the product id and model of each MIDI port name",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, {}, true, [] (const Options& o, Streams& s)
                 {
                     if (o.plain.isEmpty())
                     {
                         s.err << "velmo: identify needs at least one port name" << std::endl;
                         return 2;
                     }
                     for (auto& name : o.plain)
                     {
                         const auto product = qavlo::Product::pidFromDeviceName (name);
                         // The product is cast to int so that it prints as a number, not as a
                         // name.
                         s.out << (int) product << "\t" << qavlo::Product::getName (product) << "\n";
                     }
                     s.out << std::flush;
                     return 0;
                 });
             } };
}
} // namespace cli
