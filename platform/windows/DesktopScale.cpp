#include "DesktopScale.h"
#include "Utf8Text.h"

namespace desktopscale
{
// JUCE follows the desktop's scale itself, per monitor, through its per-monitor DPI awareness:
// only a scale the user gives replaces it.
Sources fromThisDesktop (const juce::String& commandLineValue)
{
    return { commandLineValue, utf8text::environmentVariable ("VELMO_SCALE"), {}, {} };
}

void apply (const Sources& sources)
{
    if (! parse (sources.commandLine).has_value() && ! parse (sources.setting).has_value())
        return;
    applyToAllWindows (choose (sources));
}
} // namespace desktopscale
