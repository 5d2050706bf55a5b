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
                     StoreSession session;
                     if (const int failure = prepareStore (o, s))
                         return failure;

                     auto& store = *Vantry::getInstance();
                     store.setCurrentOutputDevice (o.has ("--port") ? o.get ("--port") : getFirstDevnamByPidRange());
                     const auto result = store.sendCurrentMapping();
                     if (result.failed())
                     {
                         s.err << result.getErrorMessage() << std::endl;
                         return 1;
                     }
                     s.out << "Done!" << std::endl;
                     return 0;
                 });
             } };
}
} // namespace cli
