#pragma once

#include "qavlo_MidiInputHandler.h"

namespace qavlo
{
// The part of the upgrade wizard that needs no window: the upload handler's type and the port
// counting. FirmwareUpgradeComponent derives from it, so these are its static members, and
// it answers the upload's progress and heading calls as an UploadOwner.
class FirmwareUpgradeBase : public UploadOwner
{
public:
    using MidiInputHandler = qavlo::MidiInputHandler;

    // Unfiltered port names that contain text (case matters).
    static int numberForDevice (juce::StringRef text, bool outputs);
    // Index in DeviceHelpers::getDeviceNames0 of the first name containing text; -1 if none.
    static int indexForFirstDevice (juce::StringRef text, bool outputs);
    // Over the unfiltered outputs: (upgrade-mode ports) x multiplier + (ports of product pid).
    static int getNumsOf_Fwug_and_Prod (int pid, int multiplier);
    // The first name whose product is pid; empty if none.
    static juce::String firstTargetNameByPid (int pid, const juce::StringArray& names);
    static bool isFwugDevice (const juce::String& name);
    // Tells every unit in upgrade mode to restart; true when none is listed afterwards.
    static bool resetAllFwug0();

    // Whether a firmware file's name (without extension, lower case, trimmed) fits the
    // product; products without a naming rule take any name.
    static bool isValidFmwName (juce::String name, unsigned int pid);
};
} // namespace qavlo
