/*
 * Declares the factory of each command beyond help and version and registers them in a fixed
 * order. That order is the order the help text lists them in, after help and version.
 */
#include "CliCommands.h"

namespace cli
{
Command makeIdentifyCommand();
Command makeEncodeCommand();
Command makePortsCommand();
Command makeSendCommand();
Command makeUpgradeCommand();
Command makeShowCommand();
Command makeMonitorCommand();
Command makeSheetCommand();
Command makeFirmwareListCommand();
Command makeHistoryCommand();

void registerCommands()
{
    addCommand (makeIdentifyCommand());
    addCommand (makeEncodeCommand());
    addCommand (makePortsCommand());
    addCommand (makeSendCommand());
    addCommand (makeUpgradeCommand());
    addCommand (makeShowCommand());
    addCommand (makeMonitorCommand());
    addCommand (makeSheetCommand());
    addCommand (makeFirmwareListCommand());
    addCommand (makeHistoryCommand());
}
} // namespace cli
