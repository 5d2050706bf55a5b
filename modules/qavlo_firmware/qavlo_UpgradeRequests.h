#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The requests that switch a unit into its firmware-upgrade mode. Both carry the unit's
// upgrade family id in two 7-bit bytes.
namespace qavlo
{
// F0 1D 03 hi lo 00 7F 7F F7
juce::MidiMessage makeFirmwareUpgradeRequest (int pid);
// length 8: the short form F0 1D 03 hi lo 55 7F F7; any other length: the 9-byte form.
juce::MidiMessage makeFirmwareUpgradeRequestX (int pid, int length);
} // namespace qavlo
