#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qavlo
{
// The marker 8F 7F 7F (note-off, channel 16, note 127, velocity 127) that goes ahead of and
// after a mapping transfer and ahead of the upgrade requests and packets.
juce::MidiMessage midiExtra();
} // namespace qavlo
