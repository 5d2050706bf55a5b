// The X window system's own headers and JUCE's access to them, for the resource database.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "DesktopScale.h"
#include "Utf8Text.h"

namespace desktopscale
{
namespace
{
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
} // namespace

// JUCE on Linux reads neither Xft.dpi nor GDK_SCALE: the program finds the desktop's scale.
Sources fromThisDesktop (const juce::String& commandLineValue)
{
    return { commandLineValue, utf8text::environmentVariable ("VELMO_SCALE"), utf8text::environmentVariable ("GDK_SCALE"),
             xResourceDatabase() };
}

void apply (const Sources& sources) { applyToAllWindows (choose (sources)); }
} // namespace desktopscale
