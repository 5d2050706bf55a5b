#include "MidiSystem.h"

#include <alsa/asoundlib.h>

namespace midisystem
{
namespace
{
// The ALSA library writes its own complaints to standard error (a machine without a sequencer
// gets several lines per lookup); we say what went wrong ourselves.
void ignoreAlsaError (const char*, int, const char*, int, const char*, ...) {}
} // namespace

void silenceLibraryComplaints() { snd_lib_error_set_handler (&ignoreAlsaError); }

bool isAvailable()
{
    // JUCE opens the sequencer the same way and, when that fails, lists nothing.
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0 || sequencer == nullptr)
        return false;
    snd_seq_close (sequencer);
    return true;
}
} // namespace midisystem
