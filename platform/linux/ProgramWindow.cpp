// The X11 window system's own headers and JUCE's access to them, for the window properties.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ProgramWindow.h"

#include <vector>

namespace programwindow
{
namespace
{
::Display* display()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

::Atom atom (::Display* d, const char* name) { return juce::X11Symbols::getInstance()->xInternAtom (d, name, False); }

// The first value of a 32-bit property, or 0 when the window has none (or is gone).
unsigned long firstValue (::Display* d, ::Window window, ::Atom property, ::Atom type)
{
    auto* x11 = juce::X11Symbols::getInstance();
    ::Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (x11->xGetWindowProperty (d, window, property, 0, 1, False, type, &actualType, &format, &count, &remaining, &data) == Success
        && data != nullptr && format == 32 && count == 1)
        value = *reinterpret_cast<const unsigned long*> (data);
    if (data != nullptr)
        x11->xFree (data);
    return value;
}

std::vector<::Window> childrenOf (::Display* d, ::Window window)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> result;
    if (juce::X11Symbols::getInstance()->xQueryTree (d, window, &root, &parent, &children, &count) != 0 && children != nullptr)
        result.assign (children, children + count);
    if (children != nullptr)
        juce::X11Symbols::getInstance()->xFree (children);
    return result;
}

bool isViewable (::Display* d, ::Window window)
{
    XWindowAttributes attributes {};
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (d, window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

// A window of the process that is meant to be seen: the dialog, not the hidden window that
// toolkits make to lead a program's windows. The dialog has its type before it is mapped,
// so it is found early enough for the window manager to place it over its owner.
bool isShownWindowOf (::Display* d, ::Window window, unsigned long processId)
{
    return firstValue (d, window, atom (d, "_NET_WM_PID"), XA_CARDINAL) == processId
        && (firstValue (d, window, atom (d, "_NET_WM_WINDOW_TYPE"), XA_ATOM) != 0 || isViewable (d, window));
}

::Window handleOf (juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}
} // namespace

juce::pointer_sized_uint find (int processId)
{
    auto* d = display();
    if (d == nullptr || processId <= 0)
        return 0;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Top-level windows are the root's children, and under a window manager its frames' children.
    for (auto window : childrenOf (d, juce::X11Symbols::getInstance()->xDefaultRootWindow (d)))
    {
        if (isShownWindowOf (d, window, (unsigned long) processId))
            return (juce::pointer_sized_uint) window;
        for (auto inner : childrenOf (d, window))
            if (isShownWindowOf (d, inner, (unsigned long) processId))
                return (juce::pointer_sized_uint) inner;
    }
    return 0;
}

void keepAbove (juce::pointer_sized_uint window, juce::Component& owner)
{
    auto* d = display();
    const auto ownerWindow = handleOf (*owner.getTopLevelComponent());
    if (d == nullptr || window == 0 || ownerWindow == 0)
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    x11->xChangeProperty (d, (::Window) window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*> (&ownerWindow), 1);
    x11->xFlush (d);
}

void bringToFront (juce::pointer_sized_uint window)
{
    auto* d = display();
    if (d == nullptr || window == 0)
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto root = x11->xDefaultRootWindow (d);
    if (firstValue (d, root, atom (d, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW) != 0)
    {
        // The window manager raises it and hands it the keys; "2" says a user asked for it, as
        // a pager or task bar would, which no focus-stealing rule turns away.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (::Window) window;
        event.xclient.message_type = atom (d, "_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        x11->xSendEvent (d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    else if (isViewable (d, (::Window) window))
    {
        x11->xMapRaised (d, (::Window) window);
        x11->xSetInputFocus (d, (::Window) window, RevertToParent, CurrentTime);
    }
    x11->xFlush (d);
}

juce::pointer_sized_uint ownerOf (juce::pointer_sized_uint window)
{
    auto* d = display();
    if (d == nullptr || window == 0)
        return 0;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return (juce::pointer_sized_uint) firstValue (d, (::Window) window, XA_WM_TRANSIENT_FOR, XA_WINDOW);
}
} // namespace programwindow
