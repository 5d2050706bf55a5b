/*
 * Maps the wizard's step index, 0 to 4, to its button label and to the instruction shown beside
 * it. The descriptions quote the labels through buttonNameForStep, so a renamed button shows up in
 * its description too. Only step 3 depends on online.
 */
#include "qavlo_UpgradeHelpers.h"

#include "qavlo_Maker.h"

namespace qavlo::UpgradeHelpers
{
juce::String buttonNameForStep (int step, bool online)
{
    switch (step)
    {
        case 0: return "Connect";
        case 1: return "Erase";
        case 2: return "Activate";
        // Step 3 is the only step whose label depends on online.
        case 3: return online ? "Select Version" : "Load File";
        case 4: return "Upgrade";
        default: return "Invalid Step";
    }
}

juce::String descriptionForStep (int step, bool online)
{
    // Passes online as false, which is harmless because only steps 0, 1, 2 and 4 are quoted and
    // their labels ignore online.
    const auto quoted = [] (int s) { return "\"" + buttonNameForStep (s, false) + "\""; };
    switch (step)
    {
        case 0: return "Please connect your Qavlo device and click " + quoted (0) + " button to create the connection.";
        case 1: return "Click " + quoted (1) + " button to enter into \"Firmware upgrade mode\".";
        case 2: return "Click " + quoted (2) + " button to activate the \"Firmware upgrade mode\".";
        case 3:
            if (online)
                return "Click \"Select Version\", the process will automatically \nsearch for the most up to date "
                       "firmware for your device \nat our server.";
            return juce::String ("Download the latest firmware on \"") + makerSite
                 + "\", then click the \"Load File\" button to browse the firmware file.";
        case 4: return "Click " + quoted (4) + " to start the file upload process.";
        // An out-of-range step gets an empty description, whereas its button label is "Invalid
        // Step".
        default: return {};
    }
}
} // namespace qavlo::UpgradeHelpers
