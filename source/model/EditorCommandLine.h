#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The editor's command line in one place: what `tessel-velmo --help` prints and what its
// manual page says are made from these tables, so that they cannot drift apart.
namespace editorcli
{
// An option or an environment variable, with the value it takes (empty for none) and a sentence.
struct Entry
{
    juce::String name, value, description;
};

const std::vector<Entry>& options();
const std::vector<Entry>& environment();
// How the window's scale is found, as one paragraph.
juce::String scaleNote();
// What the exit codes mean, as one paragraph.
juce::String exitStatusNote();

// The text of --help, and the line --version prints.
juce::String helpText();
juce::String versionText();

// What the command line asks for. An option's value comes as "--scale 2" or as "--scale=2".
struct StartOptions
{
    bool help = false;      // --help or -h, wherever it is: the rest is not looked at
    bool version = false;
    std::optional<juce::String> simulate, play, scale;
    // One line saying what is wrong, when anything is: an unknown option, a missing value, a
    // scale out of range, a word that is no option. The editor then does not start (exit code 2).
    juce::String error;
};
StartOptions parse (const juce::StringArray& arguments);
} // namespace editorcli
