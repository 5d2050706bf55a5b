/*
 * Lists the MIDI outputs whose names validDeviceName accepts, and defines the editor-wide last
 * chosen output.
 */
#include "DeviceSelectHelper.h"

#include "MidiPorts.h"

// Defined here and declared extern in the header. Nothing in this file reads or writes it.
juce::String g_lastSelectedDevice;

namespace DeviceSelectHelper
{
juce::StringArray getDeviceNames()
{
    auto names = midiports::backend().getOutputNames();
    names.removeDuplicates (false);
    names.removeEmptyStrings (true);

    juce::StringArray accepted;
    for (auto& name : names)
        if (validDeviceName (name))
            accepted.add (name);
    return accepted;
}

bool validDeviceName (const juce::String& name)
{
    auto has = [&name] (const char* part) { return name.containsIgnoreCase (part); };
    return (has ("tes") && has ("sel")) || (has ("qavlo") && has ("midi"));
}
} // namespace DeviceSelectHelper
