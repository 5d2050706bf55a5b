/*
 * Port counting and lookup for the wizard, done by substring tests over output or input names.
 * Counts run over the unfiltered system names and are case-sensitive. Index lookups use the
 * filtered getDeviceNames0 list, so their results match the port chooser's items.
 */
#include "qavlo_FirmwareUpgradeBase.h"

#include "qavlo_DeviceHelpers.h"
#include "qavlo_Product.h"
#include "qavlo_UpgradeMode.h"

namespace qavlo
{
int FirmwareUpgradeBase::numberForDevice (juce::StringRef text, bool outputs)
{
    int count = 0;
    // Every listed name counts, duplicates included.
    for (auto& name : DeviceHelpers::systemNames (outputs))
        if (name.contains (text))
            ++count;
    return count;
}

int FirmwareUpgradeBase::indexForFirstDevice (juce::StringRef text, bool outputs)
{
    const auto names = DeviceHelpers::getDeviceNames0 (outputs);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].contains (text))
            return i;
    return -1;
}

int FirmwareUpgradeBase::getNumsOf_Fwug_and_Prod (int pid, int multiplier)
{
    int upgradePorts = 0, productPorts = 0;
    for (auto& name : DeviceHelpers::systemNames (true))
    {
        if (name.contains (fwugMarker))
            ++upgradePorts;
        // A name can count as both an upgrade port and a port of pid.
        if ((int) Product::pidFromDeviceName (name) == pid)
            ++productPorts;
    }
    // Example: 2 upgrade and 3 product ports with multiplier 16 give 35; callers split it with /
    // and %.
    return upgradePorts * multiplier + productPorts;
}

juce::String FirmwareUpgradeBase::firstTargetNameByPid (int pid, const juce::StringArray& names)
{
    for (auto& name : names)
        if ((int) Product::pidFromDeviceName (name) == pid)
            return name;
    return {};
}

bool FirmwareUpgradeBase::isFwugDevice (const juce::String& name) { return name.containsIgnoreCase (fwugMarker); }

bool FirmwareUpgradeBase::resetAllFwug0()
{
    sendResetToUpgradePorts();
    // Checked right after the reset is sent, and case-sensitively, while isFwugDevice ignores
    // case.
    return numberForDevice (fwugMarker, true) < 1;
}
} // namespace qavlo
