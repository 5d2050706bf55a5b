#pragma once

#include <juce_core/juce_core.h>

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

// The text of --help.
juce::String helpText();
// Whether the arguments ask for the help text.
bool asksForHelp (const juce::StringArray& arguments);
// The value after an option, as "--scale 2" or "--scale=2" give it; empty when not given.
juce::String valueOf (const juce::StringArray& arguments, const juce::String& option);
} // namespace editorcli
