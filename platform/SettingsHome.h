#pragma once

#include <juce_core/juce_core.h>

// Where the system wants a program's settings, where that is not where JUCE puts them.
namespace settingshome
{
// Whether the program runs as the system's superuser (root on Linux; never on Windows), whose
// settings JUCE keeps in the folder common to all users.
bool runsAsSuperuser();

// The folder that holds a normal user's settings of every program: $XDG_CONFIG_HOME on Linux,
// which must be absolute to count, else ~/.config. Empty on Windows, where JUCE's choice is it.
juce::String userFolder();
} // namespace settingshome
