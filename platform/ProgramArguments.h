#pragma once

#include <juce_core/juce_core.h>

// The program's own command line, read as text and handed to JUCE's application classes.
namespace programarguments
{
// The arguments after the program's name, as Strings. Linux hands a program bytes, which need
// not be UTF-8 (invalid parts become U+FFFD); Windows hands it UTF-16 text of its own.
juce::StringArray read (int argc, char* argv[]);

// `text` as one word of this system's command shell, quoted only where it needs to be, for a
// command the program prints for the user to run (Linux's shells, or Windows' cmd and
// PowerShell, which take no single quotes).
juce::String shellWord (const juce::String& text);

// Makes `given` what JUCEApplicationBase::getCommandLineParameterArray() returns, where JUCE
// takes it from main's arguments; where JUCE asks the system itself (Windows), nothing to do.
void handToJuce (const char* programName, const juce::StringArray& given);
} // namespace programarguments
