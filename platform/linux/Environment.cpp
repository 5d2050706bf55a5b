// The environment as POSIX gives it: bytes, which may be anything.
#include "Utf8Text.h"

#include <cstdlib>

namespace utf8text
{
juce::String environmentVariable (const char* name) { return toString (std::getenv (name)); }
} // namespace utf8text
