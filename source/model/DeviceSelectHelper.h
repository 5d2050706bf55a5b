#pragma once

#include <juce_core/juce_core.h>

// The MIDI output last chosen for the keyboard; empty at start, kept only for this run.
extern juce::String g_lastSelectedDevice;

// Which MIDI outputs look like the maker's devices.
namespace DeviceSelectHelper
{
// The outputs' names in the system's order, each once, without blank names, keeping only
// the names validDeviceName accepts.
juce::StringArray getDeviceNames();

// True for names containing both "tes" and "sel", or both "qavlo" and "midi" (any case).
bool validDeviceName (const juce::String& name);
} // namespace DeviceSelectHelper
