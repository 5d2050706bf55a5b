#include "CommandSupport.h"
#include "ProductRange.h"

#include <ostream>

namespace cli
{
Command makeSendCommand()
{
    return { "send", "velmo send [--port NAME] [--pid N] [--mode SLUG] [--file PATH]",
             "send the mapping to a keyboard (default: the editor's default device)",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, { "--port", "--pid", "--mode", "--file" }, false,
                                    [] (const Options& o, Streams& s)
                 {
                     if (const int failure = requireMidiSystem (s))
                         return failure;
                     StoreSession session;
                     if (const int failure = prepareStore (o, s))
                         return failure;

                     auto& store = *Vantry::getInstance();
                     const auto port = o.has ("--port") ? o.get ("--port") : getFirstDevnamByPidRange();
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
                     return 0;
                 });
             } };
}
} // namespace cli
