/*
 * Sorts the system's MIDI output and input names into upgrade-mode ports and product ports, and
 * builds the lists the choosers show. Names come from the MIDI backend, are cleaned, then filtered
 * by validDeviceName. For display, each upgrade-mode name is swapped for one shared manager name.
 * convFwugMan undoes that swap by position, which works because getDeviceNames is getDeviceNames0
 * mapped one to one.
 */
#include "qavlo_DeviceHelpers.h"

#include "qavlo_UpgradeFlags.h"
#include "qavlo_Wildcard.h"
#include "MidiPorts.h"

namespace qavlo
{
const char* const fwugMarker = "Qavlo firmware upgrade";
const char* const fwugManagerName = "Qavlo firmware upgrade manager";

bool Step3Logic::operator() (const juce::String& name) const
{
    if (name.containsIgnoreCase (fwugMarker))
        return true;
    // The test-mode path trims the name and matches it ignoring case, so a padded or lower-case
    // name fitting the test pattern still counts, but only while automatic mode is off.
    return bTest_fwug && ! bAuto && matchesWildcard (name.trim(), "QAVLO*Midi*");
}

namespace DeviceHelpers
{
namespace
{
bool isMicrosoftPort (const juce::String& name) { return name.containsIgnoreCase ("Microsoft"); }
} // namespace

juce::StringArray systemNames (bool outputs)
{
    auto& ports = midiports::backend();
    return outputs ? ports.getOutputNames() : ports.getInputNames();
}

bool validDeviceName (const juce::String& name, bool generalPorts, bool includeUpgradePorts)
{
    // With generalPorts false the answer comes from Step3Logic alone, so neither
    // includeUpgradePorts nor the excluded-word check plays any part.
    if (! generalPorts)
        return check_device_with_step3_logic (name);
    if (isMicrosoftPort (name))
        return false;
    return includeUpgradePorts || ! name.containsIgnoreCase (fwugMarker);
}

juce::StringArray getDeviceNames0 (bool outputs)
{
    return getIapDeviceNames (outputs, false);
}

juce::StringArray getIapDeviceNames (bool outputs, bool excludeUpgradePorts)
{
    auto names = systemNames (outputs);
    // Duplicates are dropped case-sensitively, keeping the first, and blank or all-whitespace
    // names are removed before filtering, so the system's order survives.
    names.removeDuplicates (false);
    names.removeEmptyStrings (true);
    juce::StringArray accepted;
    for (auto& name : names)
        if (validDeviceName (name, true, ! excludeUpgradePorts))
            accepted.add (name);
    return accepted;
}

juce::String convFwug (const juce::String& name)
{
    return name.containsIgnoreCase (fwugMarker) ? juce::String (fwugManagerName) : name;
}

juce::StringArray getDeviceNames (bool outputs)
{
    auto names = getDeviceNames0 (outputs);
    for (auto& name : names)
        name = convFwug (name);
    return names;
}

juce::String convFwugMan (const juce::String& shownName)
{
    if (! shownName.containsIgnoreCase (fwugMarker))
        return shownName;
    // Example: outputs A, U1, U2 (U1 and U2 in upgrade mode) show as A, M, M. The shown M is found
    // at index 1 and gives back U1.
    const int index = getDeviceNames (true).indexOf (shownName);
    return getDeviceNames0 (true)[index];   // an index that does not exist gives ""
}
} // namespace DeviceHelpers
} // namespace qavlo
