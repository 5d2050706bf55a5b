// The X11 window system's own headers and JUCE's access to them, for the window properties.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "DialogOwner.h"
#include "SleepingPeer.h"

#include <algorithm>
#include <vector>

namespace dialogowner
{
namespace
{
::Display* display()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

::Window handleOf (juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

::Atom atom (::Display* d, const char* name) { return juce::X11Symbols::getInstance()->xInternAtom (d, name, False); }

// Adds a state to the _NET_WM_STATE that JUCE gave the window when it made it; the window
// manager reads it when the window is mapped.
void addWindowState (::Display* d, ::Window window, ::Atom state)
{
    auto* x11 = juce::X11Symbols::getInstance();
    const auto property = atom (d, "_NET_WM_STATE");
    std::vector<::Atom> states;
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (x11->xGetWindowProperty (d, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining, &data) == Success
        && data != nullptr && format == 32)
        states.assign (reinterpret_cast<const ::Atom*> (data), reinterpret_cast<const ::Atom*> (data) + count);
    if (data != nullptr)
        x11->xFree (data);
    if (std::find (states.begin(), states.end(), state) != states.end())
        return;
    states.push_back (state);
    x11->xChangeProperty (d, window, property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*> (states.data()), (int) states.size());
}
} // namespace

void setWindowSystemOwner (juce::Component& dialog, juce::Component* owner)
{
    auto* d = display();
    if (owner == nullptr || d == nullptr)
        return;
    const auto dialogWindow = handleOf (dialog);
    const auto ownerWindow = handleOf (*owner->getTopLevelComponent());
    if (dialogWindow == 0 || ownerWindow == 0 || dialogWindow == ownerWindow)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    x11->xChangeProperty (d, dialogWindow, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*> (&ownerWindow), 1);
    // A dialog, not a second main window: no taskbar entry or maximise button of its own.
    const auto dialogType = atom (d, "_NET_WM_WINDOW_TYPE_DIALOG");
    x11->xChangeProperty (d, dialogWindow, atom (d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*> (&dialogType), 1);
    // It runs modally: a click on the window behind hands the keys to it.
    addWindowState (d, dialogWindow, atom (d, "_NET_WM_STATE_MODAL"));
    x11->xFlush (d);
    // Reading the window's state may have read other events, such as the editor's part to
    // paint again where a tooltip was.
    handleXEventsAlreadyRead();
}

juce::Component* ownerOf (juce::Component& dialog)
{
    auto* d = display();
    const auto window = handleOf (dialog);
    if (d == nullptr || window == 0)
        return nullptr;

    auto* x11 = juce::X11Symbols::getInstance();
    ::Window owner = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        ::Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (x11->xGetWindowProperty (d, window, XA_WM_TRANSIENT_FOR, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                     &remaining, &data) == Success
            && data != nullptr && format == 32 && count == 1)
            owner = *reinterpret_cast<const ::Window*> (data);
        if (data != nullptr)
            x11->xFree (data);
    }
    for (int i = 0; owner != 0 && i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); handleOf (*c) == owner)
            return c;
    return nullptr;
}
} // namespace dialogowner
