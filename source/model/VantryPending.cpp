// Placeholders until the transfer is written.
#include "VantryImpl.h"

juce::Result Vantry::Impl::sendCurrentMapping() { return juce::Result::fail ("No device selected"); }
void Vantry::Impl::sendMidiBuffer (midiports::Output&, const juce::MidiBuffer&) {}
