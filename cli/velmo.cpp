#include "CliCommands.h"
#include "tsl.h"
#include "ProgramArguments.h"

#include <juce_events/juce_events.h>
#include <iostream>

int main (int argc, char* argv[])
{
    // The store's property files and the MIDI classes want JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    cli::Streams streams { std::cout, std::cerr };
    const int status = cli::run (programarguments::read (argc, argv), streams);
    Vantry::discardInstance(); // before JUCE shuts down, which counts what is still alive
    return status;
}
