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

// An environment variable's value; empty when it is not set. On Windows it is read as UTF-16:
// the ANSI code page that getenv converts to lacks most of the world's letters.
juce::String environmentVariable (const char* name);

// A String whose bytes came in unchecked (JUCE's own MIDI port names, say), made safe.
juce::String sanitised (const juce::String&);
} // namespace utf8text
