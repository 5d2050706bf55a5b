#pragma once

#include "CliCommands.h"

#include <sstream>
#include <vector>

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

// The same, from main's arguments as the system passes them: any bytes at all.
inline VelmoOutcome velmoFromCommandLine (std::vector<const char*> argv)
{
    argv.insert (argv.begin(), "velmo");
    std::ostringstream out, err;
    cli::Streams streams { out, err };
    const int code = cli::runCommandLine ((int) argv.size(), argv.data(), streams);
    return { code, out.str(), err.str() };
}
