// The X11 window system's own headers and JUCE's access to them, for the size hints.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "FixedSizeWindow.h"

namespace
{
#if JUCE_LINUX || JUCE_BSD
struct NativeWindow
{
    ::Display* display = nullptr;
    ::Window handle = 0;
    double scale = 1.0;
};

NativeWindow nativeWindowOf (juce::Component& window)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* peer = window.getPeer();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr || peer == nullptr)
        return {};
    return { windowSystem->getDisplay(), (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
             peer->getPlatformScaleFactor() };
}

void writeSizeHints (juce::Component& window, int width, int height)
{
    const auto native = nativeWindowOf (window);
    if (native.handle == 0)
        return;

    const auto bounds = window.getScreenBounds();
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (auto* hints = x11->xAllocSizeHints())
    {
        // Position and size as JUCE gives them, with the limits it leaves out.
        hints->flags = USPosition | USSize | PMinSize | PMaxSize;
        hints->x = juce::roundToInt (bounds.getX() * native.scale);
        hints->y = juce::roundToInt (bounds.getY() * native.scale);
        hints->width = hints->min_width = hints->max_width = juce::roundToInt (width * native.scale);
        hints->height = hints->min_height = hints->max_height = juce::roundToInt (height * native.scale);
        x11->xSetWMNormalHints (native.display, native.handle, hints);
        x11->xFree (hints);
    }
}
#else
// Elsewhere a window that is not resizable is fixed in the window system already.
void writeSizeHints (juce::Component&, int, int) {}
#endif
} // namespace

FixedSizeWindow::FixedSizeWindow (juce::Component& w) : window (&w), width (w.getWidth()), height (w.getHeight())
{
    w.addComponentListener (this);
    holdSize();
    startTimer (250);
}

FixedSizeWindow::~FixedSizeWindow()
{
    if (window != nullptr)
        window->removeComponentListener (this);
}

void FixedSizeWindow::componentMovedOrResized (juce::Component&, bool, bool) { holdSize(); }

void FixedSizeWindow::componentVisibilityChanged (juce::Component&) { holdSize(); }

void FixedSizeWindow::timerCallback()
{
    if (window == nullptr || ! window->isShowing())
        return;
    const auto hints = readSizeHints (*window);
    const juce::Rectangle<int> fixed (width, height);
    if (hints.minimum != fixed || hints.maximum != fixed)
        holdSize();
}

void FixedSizeWindow::holdSize()
{
    if (window == nullptr)
        return;
    if (window->getWidth() != width || window->getHeight() != height)
    {
        window->setSize (width, height); // comes back here once more, at the right size
        return;
    }
    writeSizeHints (*window, width, height);
}

FixedSizeWindow::SizeHints FixedSizeWindow::readSizeHints (juce::Component& window)
{
    SizeHints result;
#if JUCE_LINUX || JUCE_BSD
    const auto native = nativeWindowOf (window);
    if (native.handle == 0)
        return result;

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (x11->xGetWindowProperty (native.display, native.handle, XA_WM_NORMAL_HINTS, 0, 18, False, XA_WM_SIZE_HINTS,
                                 &type, &format, &count, &remaining, &data) == Success
        && data != nullptr && format == 32 && count >= 9)
    {
        // The property's fields: flags, x, y, width, height, min size, max size, ...
        const auto* fields = reinterpret_cast<const long*> (data);
        const auto sizeAt = [&] (int i) { return juce::Rectangle<int> ((int) (fields[i] / native.scale), (int) (fields[i + 1] / native.scale)); };
        if ((fields[0] & PMinSize) != 0)
            result.minimum = sizeAt (5);
        if ((fields[0] & PMaxSize) != 0)
            result.maximum = sizeAt (7);
    }
    if (data != nullptr)
        x11->xFree (data);
#else
    juce::ignoreUnused (window);
#endif
    return result;
}
