#pragma once

#include "EditorCommandLine.h"

// A start the command line cannot make ends before any window, and never on the system's MIDI
// in place of what was asked for.
namespace startrefusal
{
// What is wrong with the start, as one line; empty when the editor can start. Beyond what the
// parser sees, the simulated model and its state, and the script it is to play.
juce::String problemWith (const editorcli::StartOptions&);

// Says the problem on standard error, and in a box before any other window where nobody would
// read that line (see ErrorOutput.h). Returns the exit code, 2; once a box has been shown, the
// process ends in here with that code.
int refuse (const juce::String& problem);
} // namespace startrefusal
