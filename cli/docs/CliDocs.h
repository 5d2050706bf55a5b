#pragma once

#include <juce_core/juce_core.h>

// The manual pages and the bash completion, made from the very tables and help text the tool
// prints, so that what is installed cannot drift from what `velmo --help` says.
namespace clidocs
{
// velmo(1) in man(7) format: the help text, with its command table as tagged paragraphs.
juce::String velmoManPage();
// tessel-velmo(1): the editor's command line.
juce::String editorManPage();
// A bash completion script for velmo: commands, their options, mode slugs, model names, files.
juce::String bashCompletion();
} // namespace clidocs
