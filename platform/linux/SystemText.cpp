// Text from the system as POSIX gives it: bytes, which may be anything.
#include "Utf8Text.h"

#include <cstdlib>

namespace utf8text
{
juce::String environmentVariable (const char* name) { return toString (std::getenv (name)); }

juce::StringArray programArguments (int argc, const char* const* argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (toString (argv[i]));
    return args;
}
} // namespace utf8text
