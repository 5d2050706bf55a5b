#include "qavlo_UpdateDeviceName.h"

#include <gtest/gtest.h>

// The help speaks of the system it runs on: Windows keeps a device's first name until the device
// is uninstalled in Device Manager, Linux reads it again at each connection. (Under Wine there is
// no Device Manager to open, so the text says how to open it.)
TEST (UpdateDeviceName, TheHelpIsThatOfTheRunningSystem)
{
    const auto help = qavlo::runUpdateDeviceNameHelp();
   #if JUCE_WINDOWS
    EXPECT_TRUE (help == qavlo::windowsUpdateDeviceNameHelp (true) || help == qavlo::windowsUpdateDeviceNameHelp (false)) << help;
    EXPECT_FALSE (help.contains ("aconnect")) << help;
   #else
    EXPECT_TRUE (help.startsWith (qavlo::linuxUpdateDeviceNameHelp ({}).upToFirstOccurrenceOf ("(\"aconnect", false, false))) << help;
    EXPECT_FALSE (help.contains ("Device Manager")) << help;
   #endif
}
