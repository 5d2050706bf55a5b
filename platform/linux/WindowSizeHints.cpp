// The X11 window system's own headers and JUCE's access to them, for the size hints.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "WindowSizeHints.h"
#include "SleepingPeer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace windowsizehints
{
namespace
{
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
    // Physical pixels per unit: JUCE's own scale for the display times the program's scale for
    // its windows (the desktop's, or the one the user gave).
    return { windowSystem->getDisplay(), (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
             peer->getPlatformScaleFactor() * (double) window.getDesktopScaleFactor() };
}

// The fields of the WM_NORMAL_HINTS property: flags, x, y, width, height, minimum size,
// maximum size, and more that are left as they are.
using HintFields = std::array<long, 18>;

std::optional<HintFields> readHintFields (const NativeWindow& native)
{
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<HintFields> result;
    if (x11->xGetWindowProperty (native.display, native.handle, XA_WM_NORMAL_HINTS, 0, 18, False, XA_WM_SIZE_HINTS,
                                 &type, &format, &count, &remaining, &data) == Success
        && data != nullptr && format == 32 && count >= 9)
    {
        result = HintFields {};
        std::copy_n (reinterpret_cast<const long*> (data), std::min<unsigned long> (count, 18), result->begin());
    }
    if (data != nullptr)
        x11->xFree (data);
    return result;
}

void writeSizeHints (juce::Component& window, int width, int height)
{
    const auto native = nativeWindowOf (window);
    if (native.handle == 0)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (auto* hints = x11->xAllocSizeHints())
    {
        hints->flags = USSize | PMinSize | PMaxSize;
        hints->width = hints->min_width = hints->max_width = juce::roundToInt (width * native.scale);
        hints->height = hints->min_height = hints->max_height = juce::roundToInt (height * native.scale);

        // The position stays the one the program last asked for. While a window manager frames
        // a window, the window sits for a moment at the frame's corner; writing that position
        // back sent the window to the corner of the screen.
        const auto old = readHintFields (native);
        if (old.has_value() && ((*old)[0] & (USPosition | PPosition)) != 0)
        {
            hints->flags |= (*old)[0] & (USPosition | PPosition);
            hints->x = (int) (*old)[1];
            hints->y = (int) (*old)[2];
        }
        else if (! window.isShowing())
        {
            const auto bounds = window.getScreenBounds();
            hints->flags |= USPosition;
            hints->x = juce::roundToInt (bounds.getX() * native.scale);
            hints->y = juce::roundToInt (bounds.getY() * native.scale);
        }
        x11->xSetWMNormalHints (native.display, native.handle, hints);
        x11->xFree (hints);
    }
}

// Tells of every change to the size hints of the windows it watches, without polling. JUCE's
// own connection to the X server already hears of such changes but drops them; a connection
// of our own selects the same events (each client chooses its own) and reads them when the
// event loop sees its socket ready. It is open only while some window is watched.
class HintChanges
{
public:
    static HintChanges& instance()
    {
        static HintChanges changes;
        return changes;
    }

    void watch (::Window handle, std::function<void()> onChange)
    {
        if (display == nullptr && ! open())
            return;
        callbacks[handle] = std::move (onChange);
        auto* x11 = juce::X11Symbols::getInstance();
        x11->xSelectInput (display, handle, PropertyChangeMask);
        x11->xFlush (display);
    }

    // The window is not deselected: it is usually gone already (its peer was just destroyed or
    // made again), and asking the server about a gone window is an X error that JUCE prints.
    // Its events, if any still come, find no callback; closing the connection drops them all.
    void unwatch (::Window handle)
    {
        if (display == nullptr || callbacks.erase (handle) == 0)
            return;
        if (callbacks.empty())
            close();
    }

private:
    bool open()
    {
        // JUCE's own connection must be up first: its error handler serves this one too.
        if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating(); windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
            return false;
        auto* x11 = juce::X11Symbols::getInstance();
        // The display JUCE opened, named the way JUCE names it.
        const juce::String name (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}));
        display = x11->xOpenDisplay ((name.isEmpty() ? juce::String (":0.0") : name).toRawUTF8());
        if (display == nullptr)
            return false;
        fd = x11->xConnectionNumber (display);
        juce::LinuxEventLoop::registerFdCallback (fd, [this] (int) { readEvents(); });
        return true;
    }

    void close()
    {
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        juce::X11Symbols::getInstance()->xCloseDisplay (display);
        display = nullptr;
        fd = -1;
    }

    void readEvents()
    {
        auto* x11 = juce::X11Symbols::getInstance();
        std::vector<::Window> changed;
        while (display != nullptr && x11->xPending (display) > 0)
        {
            XEvent event;
            x11->xNextEvent (display, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NORMAL_HINTS)
                changed.push_back (event.xproperty.window);
        }
        // A callback may stop watching, and so close the connection: call them after reading.
        for (auto handle : changed)
            if (auto found = callbacks.find (handle); found != callbacks.end())
            {
                auto onChange = found->second;
                onChange();
            }
        handleXEventsAlreadyRead();
    }

    ::Display* display = nullptr;
    int fd = -1;
    std::map<::Window, std::function<void()>> callbacks;
};
} // namespace

void write (juce::Component& window, int width, int height) { writeSizeHints (window, width, height); }

SizeHints read (juce::Component& window)
{
    SizeHints result;
    const auto native = nativeWindowOf (window);
    if (native.handle == 0)
        return result;

    if (const auto fields = readHintFields (native))
    {
        const auto sizeAt = [&] (size_t i)
        { return juce::Rectangle<int> (juce::roundToInt ((double) (*fields)[i] / native.scale), juce::roundToInt ((double) (*fields)[i + 1] / native.scale)); };
        if (((*fields)[0] & PMinSize) != 0)
            result.minimum = sizeAt (5);
        if (((*fields)[0] & PMaxSize) != 0)
            result.maximum = sizeAt (7);
    }
    return result;
}

void watch (void* nativeWindow, std::function<void()> onChange)
{
    HintChanges::instance().watch ((::Window) (juce::pointer_sized_uint) nativeWindow, std::move (onChange));
}

void unwatch (void* nativeWindow) { HintChanges::instance().unwatch ((::Window) (juce::pointer_sized_uint) nativeWindow); }
} // namespace windowsizehints
