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

// cmd splits words at blanks and at , ; = and reads & | < > ^ ( ) itself, PowerShell a few more;
// both take a double-quoted word as one, and a Windows file name holds no double quote. (Inside
// the quotes cmd still expands %NAME% and PowerShell $name, which file names seldom hold.)
juce::String shellWord (const juce::String& text)
{
    if (text.isNotEmpty() && text.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./-+:\\"))
        return text;
    return "\"" + text + "\"";
}

// JUCE's GUI application on Windows reads GetCommandLineW() itself.
void handToJuce (const char*, const juce::StringArray&) {}
} // namespace programarguments
