#pragma once

#include <juce_core/juce_core.h>

// Files that only this account may see or make (the single-instance hand-over) live in a folder
// that only the account can reach: a file another account could make first, or write to, would
// let it take what passes through, or stand in its way.
namespace privatefolder
{
// The account's folder for what programs keep between runs: $XDG_STATE_HOME where that is
// absolute, else ~/.local/state on Linux; %LOCALAPPDATA% on Windows. Not made here.
juce::File stateHome();

// The folder under stateHome() where the program keeps its files, as help texts name it to the
// user: "$XDG_STATE_HOME/tessel-velmo" on Linux, "%LOCALAPPDATA%\tessel-velmo" on Windows.
juce::String programStateFolderName();

// The account's folder for files that last as long as the program runs: tessel-velmo in
// $XDG_RUNTIME_DIR where that is an absolute folder of the account's own that nobody else can
// reach, else tessel-velmo/run in stateHome() (always so on Windows).
// Made when missing. Fails, with a sentence naming it, when it is not the account's alone.
juce::Result runtimeFolder (juce::File& folder);

// Makes the folder (with any missing parents, each new one private) when it is missing, then
// checks it: a folder, not a symbolic link, owned by this account and closed to everyone else.
juce::Result makePrivate (const juce::File& folder);
} // namespace privatefolder
