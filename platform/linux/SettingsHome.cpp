#include "SettingsHome.h"
#include "Utf8Text.h"

#include <unistd.h>

namespace settingshome
{
bool runsAsSuperuser() { return geteuid() == 0; }

juce::String userFolder()
{
    // JUCE would put a normal user's file in a visible folder of the home directory; Linux
    // programs keep settings under $XDG_CONFIG_HOME.
    auto config = utf8text::environmentVariable ("XDG_CONFIG_HOME");
    if (! juce::File::isAbsolutePath (config))
        config = juce::File ("~/.config").getFullPathName();
    return config;
}
} // namespace settingshome
