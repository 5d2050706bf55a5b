#include "ProgramArguments.h"

#include <gtest/gtest.h>

// The command velmo prints for flashing a unit again must run as printed in the user's own
// shell: single quotes on Linux, double quotes on Windows, whose cmd takes single quotes as
// part of the name.
TEST (ShellWord, QuotesOnlyWhatTheSystemsShellWouldSplitOrRead)
{
    struct Case
    {
        const char* text;
        const char* onLinux;
        const char* onWindows;
    };
    const Case cases[] {
        { "/home/me/fw.bin", "/home/me/fw.bin", "/home/me/fw.bin" },
        { "C:\\Users\\me\\fw.bin", "'C:\\Users\\me\\fw.bin'", "C:\\Users\\me\\fw.bin" },
        { "/home/me/my fw.bin", "'/home/me/my fw.bin'", "\"/home/me/my fw.bin\"" },
        { "C:\\Users\\Ann O'Neil\\fw.bin", "'C:\\Users\\Ann O'\\''Neil\\fw.bin'", "\"C:\\Users\\Ann O'Neil\\fw.bin\"" },
        { "a=b,c.bin", "a=b,c.bin", "\"a=b,c.bin\"" },
        { "x&y.bin", "'x&y.bin'", "\"x&y.bin\"" },
        { "", "''", "\"\"" },
    };
    for (const auto& c : cases)
    {
       #if JUCE_WINDOWS
        const juce::String expected (c.onWindows);
       #else
        const juce::String expected (c.onLinux);
       #endif
        EXPECT_EQ (programarguments::shellWord (c.text), expected) << c.text;
    }
}
