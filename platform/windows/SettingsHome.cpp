// JUCE keeps settings in the account's application data, as Windows programs do (SettingsHome.h).
#include "SettingsHome.h"

namespace settingshome
{
bool runsAsSuperuser() { return false; }

juce::String userFolder() { return {}; }
} // namespace settingshome
