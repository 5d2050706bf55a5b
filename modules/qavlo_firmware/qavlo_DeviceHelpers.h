#pragma once

#include <juce_core/juce_core.h>

// How the upgrade library tells upgrade-mode ports from product ports, and the port lists it
// shows. Names come from the MIDI seam, unfiltered and in the system's order.
namespace qavlo
{
// A unit in upgrade mode has this in its port names.
extern const char* const fwugMarker;            // "Qavlo firmware upgrade"
// Shown in place of an upgrade-mode port's own name.
extern const char* const fwugManagerName;       // "Qavlo firmware upgrade manager"

// True for an upgrade-mode port; in test mode (and not automatic mode) also for a port
// matching "QAVLO*Midi*".
struct Step3Logic
{
    bool operator() (const juce::String& name) const;
};
inline constexpr Step3Logic check_device_with_step3_logic {};

namespace DeviceHelpers
{
// Every input or output name the system lists, unfiltered.
juce::StringArray systemNames (bool outputs);

// generalPorts false: upgrade-mode ports only. generalPorts true: every port except the
// "Microsoft" ones, and except upgrade-mode ports unless includeUpgradePorts.
bool validDeviceName (const juce::String& name, bool generalPorts, bool includeUpgradePorts);

// Port names without duplicates, blanks and "Microsoft" ports, in the system's order.
juce::StringArray getDeviceNames0 (bool outputs);
// The same, without upgrade-mode ports when asked.
juce::StringArray getIapDeviceNames (bool outputs, bool excludeUpgradePorts);

// An upgrade-mode port's name becomes the manager name; others stay as they are.
juce::String convFwug (const juce::String& name);
// getDeviceNames0 with convFwug applied: the list the port chooser shows.
juce::StringArray getDeviceNames (bool outputs);
// From a shown name back to the port's own name. Several upgrade-mode outputs all show the
// manager name, which always leads back to the first of them; empty when it leads nowhere.
juce::String convFwugMan (const juce::String& shownName);
} // namespace DeviceHelpers
} // namespace qavlo
