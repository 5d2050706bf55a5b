#pragma once

#include "CliCommands.h"

#include <sstream>

// What a velmo command gave back, run in this process as the tool would run it.
struct VelmoOutcome
{
    int code;
    juce::String out, err;

    juce::StringArray outLines() const
    {
        juce::StringArray lines;
        lines.addLines (out.trimEnd());
        return lines;
    }
};

inline VelmoOutcome velmo (const juce::StringArray& args)
{
    std::ostringstream out, err;
    cli::Streams streams { out, err };
    const int code = cli::run (args, streams);
    return { code, out.str(), err.str() };
}
