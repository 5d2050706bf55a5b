#pragma once

// The system's MIDI service itself, beside the ports JUCE lists and opens (MidiPorts.h).
namespace midisystem
{
// Keeps the MIDI library's own complaints off standard error: the program says what went wrong.
void silenceLibraryComplaints();

// Whether the MIDI service can be reached at all; where it cannot, JUCE lists no port.
bool isAvailable();
} // namespace midisystem
