#pragma once

#include <juce_core/juce_core.h>
#include <cstddef>

// Text that comes from outside the program (command lines, the environment, the MIDI system's
// port names, files, servers) as a juce::String. JUCE trusts that what it is given is UTF-8: invalid bytes
// (overlong forms, stray continuation bytes, cut-off sequences) make it read and write past
// its buffers. So every such text passes through here first.
namespace utf8text
{
// True when the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing
// above U+10FFFF, no NUL.
bool isValid (const char* bytes, size_t numBytes);

// The bytes as a String; each maximal invalid part (and each NUL) becomes U+FFFD.
juce::String toString (const char* bytes, size_t numBytes);
juce::String toString (const char* nulTerminated);

// An environment variable's value; empty when it is not set.
juce::String environmentVariable (const char* name);

// The program's arguments as main() got them, without the program's name. On Windows they come
// from the UTF-16 command line instead: main()'s are in the ANSI code page, which turns any
// character it lacks (most of the world's) into a "?" or the wrong letter.
juce::StringArray programArguments (int argc, const char* const* argv);

// A String whose bytes came in unchecked (JUCE's own MIDI port names, say), made safe.
juce::String sanitised (const juce::String&);
} // namespace utf8text
