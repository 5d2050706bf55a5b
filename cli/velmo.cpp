#include "CliCommands.h"

#include <juce_events/juce_events.h>
#include <iostream>

int main (int argc, char* argv[])
{
    // The store's property files and the MIDI classes want JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    cli::Streams streams { std::cout, std::cerr };
    return cli::runCommandLine (argc, argv, streams);
}
