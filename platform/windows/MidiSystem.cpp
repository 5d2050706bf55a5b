// winmm is part of Windows and writes nothing of its own to standard error.
#include "MidiSystem.h"

namespace midisystem
{
void silenceLibraryComplaints() {}

bool isAvailable() { return true; }
} // namespace midisystem
