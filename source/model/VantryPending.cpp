// Placeholders until mapping files and the transfer are written.
#include "VantryImpl.h"

juce::Result Vantry::openFile (const juce::File&) { return juce::Result::fail ("Could not load mapping data"); }
juce::Result Vantry::saveCurrentMapping (const juce::File&) { return juce::Result::fail ("Failed to write mapping file"); }
juce::Result Vantry::Impl::sendCurrentMapping() { return juce::Result::fail ("No device selected"); }
void Vantry::Impl::sendMidiBuffer (midiports::Output&, const juce::MidiBuffer&) {}
