/*
 * Builds the fixed three-byte marker message with a time stamp of zero.
 */
#include "qavlo_MidiExtra.h"

namespace qavlo
{
juce::MidiMessage midiExtra() { return juce::MidiMessage (0x8F, 0x7F, 0x7F, 0.0); }
} // namespace qavlo
