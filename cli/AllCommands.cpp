#include "CliCommands.h"

namespace cli
{
Command makeIdentifyCommand();
Command makeEncodeCommand();
Command makePortsCommand();
Command makeSendCommand();

void registerCommands()
{
    addCommand (makeIdentifyCommand());
    addCommand (makeEncodeCommand());
    addCommand (makePortsCommand());
    addCommand (makeSendCommand());
}
} // namespace cli
