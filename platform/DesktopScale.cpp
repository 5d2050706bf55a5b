// The X window system's own headers and JUCE's access to them, for the resource database.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "DesktopScale.h"
#include "Utf8Text.h"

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

#if JUCE_LINUX || JUCE_BSD
// The resource database as xrdb leaves it on the first screen's root window.
juce::String xResourceDatabase()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return {};
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto property = x11->xInternAtom (display, "RESOURCE_MANAGER", True);
    if (property == None)
        return {};
    juce::XWindowSystemUtilities::GetXProperty prop (display, x11->xRootWindow (display, 0), property, 0, 1 << 20, false,
                                                     XA_STRING);
    if (! prop.success || prop.data == nullptr || prop.actualFormat != 8)
        return {};
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (prop.data), (int) prop.numItems);
}

// JUCE on Linux reads neither Xft.dpi nor GDK_SCALE: the program finds the desktop's scale.
constexpr bool juceFollowsTheDesktop = false;
#else
juce::String xResourceDatabase() { return {}; }

// Elsewhere JUCE follows the desktop's scale itself (on Windows, per monitor, through its
// per-monitor DPI awareness): only a scale the user gives replaces it.
constexpr bool juceFollowsTheDesktop = true;
#endif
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

Sources fromThisDesktop (const juce::String& commandLineValue)
{
    if (juceFollowsTheDesktop)
        return { commandLineValue, utf8text::environmentVariable ("VELMO_SCALE"), {}, {} };
    return { commandLineValue, utf8text::environmentVariable ("VELMO_SCALE"), utf8text::environmentVariable ("GDK_SCALE"),
             xResourceDatabase() };
}

void apply (const Sources& sources)
{
    if (juceFollowsTheDesktop && ! parse (sources.commandLine).has_value() && ! parse (sources.setting).has_value())
        return;
    applyToAllWindows (choose (sources));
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
