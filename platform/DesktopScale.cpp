#include "DesktopScale.h"

#include <cmath>

namespace desktopscale
{
namespace
{
constexpr double smallest = 0.5, largest = 4.0;

// A number and nothing else around it.
std::optional<double> number (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789.") || t.indexOfChar ('.') != t.lastIndexOfChar ('.'))
        return std::nullopt;
    return t.getDoubleValue();
}
} // namespace

std::optional<double> parse (const juce::String& text)
{
    auto t = text.trim();
    const bool percent = t.endsWithChar ('%');
    if (percent)
        t = t.dropLastCharacters (1);
    auto value = number (t);
    if (! value.has_value())
        return std::nullopt;
    if (percent)
        *value /= 100.0;
    if (*value < smallest || *value > largest)
        return std::nullopt;
    return value;
}

std::optional<double> fromGdkScale (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789"))
        return std::nullopt;
    const auto value = t.getIntValue();
    if (value < 1 || value > (int) largest)
        return std::nullopt;
    return (double) value;
}

std::optional<double> fromXftDpi (const juce::String& xResources)
{
    juce::StringArray lines;
    lines.addLines (xResources);
    std::optional<double> scale;
    for (auto& line : lines)
    {
        // "Xft.dpi:	192"; the database's last word on a name counts, as xrdb's does.
        const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
        if (name != "Xft.dpi" && name != "Xft*dpi")
            continue;
        const auto dpi = number (line.fromFirstOccurrenceOf (":", false, false));
        if (! dpi.has_value() || *dpi <= 0.0)
            continue;
        scale = juce::jlimit (1.0, largest, std::round (*dpi / 96.0 * 4.0) / 4.0);
    }
    return scale;
}

double choose (const Sources& sources)
{
    if (auto s = parse (sources.commandLine))
        return *s;
    if (auto s = parse (sources.setting))
        return *s;
    if (auto s = fromGdkScale (sources.gdkScale))
        return *s;
    if (auto s = fromXftDpi (sources.xResources))
        return *s;
    return 1.0;
}

void applyToAllWindows (double scale)
{
    // JUCE multiplies its own idea of the main display's scale (1 unless GNOME or the monitor's
    // size suggest more) by the global factor: the factor makes up the rest, so that a desktop
    // whose scale JUCE already follows is not scaled twice.
    auto& desktop = juce::Desktop::getInstance();
    double ownScale = 1.0;
    if (const auto* display = desktop.getDisplays().getPrimaryDisplay())
        ownScale = display->scale / (double) desktop.getGlobalScaleFactor();
    if (ownScale <= 0.0)
        ownScale = 1.0;
    desktop.setGlobalScaleFactor ((float) (scale / ownScale));
}

} // namespace desktopscale
