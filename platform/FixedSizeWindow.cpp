// The X11 window system's own headers and JUCE's access to them, for the size hints.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "FixedSizeWindow.h"
#include "SleepingPeer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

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

    void unwatch (::Window handle)
    {
        if (display == nullptr || callbacks.erase (handle) == 0)
            return;
        // The window may be gone already: JUCE's error handler takes the complaint.
        auto* x11 = juce::X11Symbols::getInstance();
        x11->xSelectInput (display, handle, NoEventMask);
        x11->xFlush (display);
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
#else
// Elsewhere a window that is not resizable is fixed in the window system already.
void writeSizeHints (juce::Component&, int, int) {}
#endif
} // namespace

FixedSizeWindow::FixedSizeWindow (juce::Component& w) : window (&w), width (w.getWidth()), height (w.getHeight())
{
    w.addComponentListener (this);
    watchHintChanges();
    holdSize();
}

FixedSizeWindow::~FixedSizeWindow()
{
#if JUCE_LINUX || JUCE_BSD
    if (watchedWindow != nullptr)
        HintChanges::instance().unwatch ((::Window) (juce::pointer_sized_uint) watchedWindow);
#endif
    if (window != nullptr)
        window->removeComponentListener (this);
}

// The window's native window is made again when JUCE changes its style: follow it.
void FixedSizeWindow::watchHintChanges()
{
#if JUCE_LINUX || JUCE_BSD
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    auto* handle = peer != nullptr ? peer->getNativeHandle() : nullptr;
    if (handle == watchedWindow)
        return;
    auto& changes = HintChanges::instance();
    if (watchedWindow != nullptr)
        changes.unwatch ((::Window) (juce::pointer_sized_uint) watchedWindow);
    watchedWindow = handle;
    if (handle != nullptr)
        changes.watch ((::Window) (juce::pointer_sized_uint) handle, [this] { restoreLostHints(); });
#endif
}

void FixedSizeWindow::componentMovedOrResized (juce::Component&, bool, bool)
{
    // While a window manager frames a new window, JUCE may hear of a passing size, with the
    // frame's corner as the position; setting the size back at once moved the window to that
    // corner for good. Such a size is gone moments later, so a wrong size is looked at again
    // shortly and only then put back, at wherever the window is by then.
    if (window != nullptr && (window->getWidth() != width || window->getHeight() != height))
        startTimer (recheckMs);
    else
        holdSize();
}

void FixedSizeWindow::componentVisibilityChanged (juce::Component&)
{
    watchHintChanges();
    // At its first paint JUCE places a new window once more, where it then believes the window
    // is. Should a window manager's passing frame position have come in by then, the window
    // went to the screen's corner. Painting now, just before the window is shown, places it
    // where the program put it.
    if (window != nullptr && window->isShowing())
        if (auto* peer = window->getPeer())
            peer->performAnyPendingRepaintsNow();
    holdSize();
}

// Only after a size forced from outside: once it has had time to pass, look again.
void FixedSizeWindow::timerCallback()
{
    stopTimer();
    if (window != nullptr && (window->getWidth() != width || window->getHeight() != height))
        holdSize();
    handleXEventsAlreadyRead();
}

// Someone wrote the hints: JUCE placing the window, or this class. Only a change that lost
// them is answered, so the answer's own change ends it.
void FixedSizeWindow::restoreLostHints()
{
    if (window == nullptr || ! window->isShowing())
        return;
    if (window->getWidth() != width || window->getHeight() != height)
    {
        // A passing size while a window manager frames the window: the re-check deals with it.
        if (! isTimerRunning())
            startTimer (recheckMs);
        return;
    }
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

    if (const auto fields = readHintFields (native))
    {
        const auto sizeAt = [&] (size_t i)
        { return juce::Rectangle<int> (juce::roundToInt ((double) (*fields)[i] / native.scale), juce::roundToInt ((double) (*fields)[i + 1] / native.scale)); };
        if (((*fields)[0] & PMinSize) != 0)
            result.minimum = sizeAt (5);
        if (((*fields)[0] & PMaxSize) != 0)
            result.maximum = sizeAt (7);
    }
#else
    juce::ignoreUnused (window);
#endif
    return result;
}
