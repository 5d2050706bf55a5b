#pragma once

#include <juce_core/juce_core.h>

namespace qavlo
{
// The "Update Device Name" help, for a unit whose port still shows an old name: runs the
// system's helper and returns the text that tells the user what to do.
//   macOS: opens Audio MIDI Setup, whose MIDI studio forgets the old device.
//   Windows: the name stays as Windows first saw it until the device is uninstalled; opens
//            Device Manager, and the text says where the device is and what to do there.
//   Linux: the name is read from the unit each time it is connected; the text says to turn it
//          off and on, and lists the ports the system knows now (`aconnect -l`).
juce::String runUpdateDeviceNameHelp();

// The Linux help text, with the port listing that `aconnect -l` printed (or empty).
juce::String linuxUpdateDeviceNameHelp (const juce::String& portListing);

// The Windows help text, for Device Manager opened or not.
juce::String windowsUpdateDeviceNameHelp (bool deviceManagerOpened);
} // namespace qavlo
