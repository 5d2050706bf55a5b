#include "CliCommands.h"

namespace cli
{
Command makeIdentifyCommand();
Command makeEncodeCommand();
Command makePortsCommand();
Command makeSendCommand();
Command makeUpgradeCommand();

void registerCommands()
{
    addCommand (makeIdentifyCommand());
    addCommand (makeEncodeCommand());
    addCommand (makePortsCommand());
    addCommand (makeSendCommand());
    addCommand (makeUpgradeCommand());
}
} // namespace cli
