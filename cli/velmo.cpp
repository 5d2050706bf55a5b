#include "CliCommands.h"

#include <juce_events/juce_events.h>
#include <iostream>

int main (int argc, char* argv[])
{
    // The store's property files and the MIDI classes want JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    cli::Streams streams { std::cout, std::cerr };
    return cli::run (args, streams);
}
