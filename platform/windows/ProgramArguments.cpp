#include "ProgramArguments.h"
#include "WindowsHeaders.h"

#include <shellapi.h>

namespace programarguments
{
// main's argv is in the ANSI code page, which cannot hold every name; the wide command line can.
juce::StringArray read (int, char*[])
{
    juce::StringArray given;
    int count = 0;
    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            given.add (juce::String (wide[i]));
        LocalFree (wide);
    }
    return given;
}

// JUCE's GUI application on Windows reads GetCommandLineW() itself.
void handToJuce (const char*, const juce::StringArray&) {}
} // namespace programarguments
