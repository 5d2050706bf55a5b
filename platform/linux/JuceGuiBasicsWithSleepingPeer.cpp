// JUCE's GUI module on Linux, compiled here in place of its own juce_gui_basics.cpp (see the top
// CMakeLists.txt), with two additions: the sleeping peer of SleepingPeer.h, and the window-list
// title of WindowTitle.h. They have to live in the module's own translation unit, the only one
// that sees JUCE's Linux peer class and its window system. The module must come first, before
// any other header. Windows has its own: windows/JuceGuiBasicsWithWineRepaints.cpp.
#include <juce_gui_basics/juce_gui_basics.cpp>

#include "../SleepingPeer.h"
#include "../WindowTitle.h"

#include <cstring>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

// The peer's timer and pending areas are private members of JUCE 7.0.5's Linux peer; other
// versions keep JUCE's own peer until this has been checked against them.
#if JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5
namespace juce
{
namespace sleepingpeer
{
// The standard's one door to a private member: naming it in an explicit instantiation, which
// access rules do not check. Each tag's function returns the member pointer.
template <auto member, typename Tag>
struct Reach
{
    friend auto memberOf (Tag) { return member; }
};

struct PaintTimer { friend auto memberOf (PaintTimer); };
struct StartPaintTimer { friend auto memberOf (StartPaintTimer); };
struct Repainter { friend auto memberOf (Repainter); };
struct PendingAreas { friend auto memberOf (PendingAreas); };

template struct Reach<&LinuxComponentPeer::vBlankManager, PaintTimer>;
template struct Reach<&LinuxComponentPeer::updateVBlankTimer, StartPaintTimer>;
template struct Reach<&LinuxComponentPeer::repainter, Repainter>;
template struct Reach<&LinuxComponentPeer::LinuxRepaintManager::regionsNeedingRepaint, PendingAreas>;

class Peer final : public LinuxComponentPeer, private ComponentPeer::VBlankListener
{
public:
    Peer (Component& window, int styleFlags, ::Window parent) : LinuxComponentPeer (window, styleFlags, parent)
    {
        // JUCE's constructor named the window with its own setTitle, not this one.
        setWindowListTitle (*this, window.getName());
        addVBlankListener (this);
        // JUCE's peer starts painting at once; nothing is to be painted before the window shows.
        onVBlank();
    }

    ~Peer() override { removeVBlankListener (this); }

    // Every area to paint comes through here: from components, and from the X server when a
    // covered part of the window comes back into view.
    void repaint (const Rectangle<int>& area) override
    {
        LinuxComponentPeer::repaint (area);
        if (! paintTimer().isTimerRunning())
            (this->*memberOf (StartPaintTimer {})) ();
    }

    void setTitle (const String& title) override
    {
        LinuxComponentPeer::setTitle (title);
        setWindowListTitle (*this, title);
    }

private:
    // Called at each tick before JUCE paints what is pending; JUCE also restarts the timer
    // whenever the window moves. A tick that finds nothing pending is the last: the one before
    // painted it all. Areas held back while the X server still shows the last image stay
    // pending, so their ticks go on.
    void onVBlank() override
    {
        auto& repainter = this->*memberOf (Repainter {});
        if (repainter == nullptr || (repainter.get()->*memberOf (PendingAreas {})).isEmpty())
        {
            paintTimer().stopTimer();
            // What is left of this tick looks for the server's word that a painted image was
            // taken, and may read other events with it.
            handleXEventsAlreadyRead();
        }
    }

    Timer& paintTimer() { return this->*memberOf (PaintTimer {}); }
};
} // namespace sleepingpeer
} // namespace juce

void handleXEventsAlreadyRead()
{
    // At the message loop's next turn: the caller may be inside JUCE's painting, or inside
    // another handler of the event loop, where JUCE's handling of X events must not run.
    juce::MessageManager::callAsync ([]
    {
        using namespace juce;
        auto* windowSystem = XWindowSystem::getInstanceWithoutCreating();
        auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
        if (display == nullptr)
            return;
        auto* x11 = X11Symbols::getInstance();
        {
            XWindowSystemUtilities::ScopedXLock lock;
            if (x11->xEventsQueued (display, QueuedAlready) == 0)
                return;
        }
        LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11->xConnectionNumber (display));
    });
}

juce::ComponentPeer* createSleepingPeer (juce::Component& window, int styleFlags, void* nativeWindowToAttachTo)
{
    return new juce::sleepingpeer::Peer (window, styleFlags, (::Window) nativeWindowToAttachTo);
}

bool isPaintingTimerRunning (juce::ComponentPeer& peer)
{
    // JUCE's own peer has the same timer, which never stops.
    auto* linuxPeer = dynamic_cast<juce::LinuxComponentPeer*> (&peer);
    return linuxPeer != nullptr && (linuxPeer->*memberOf (juce::sleepingpeer::PaintTimer {})).isTimerRunning();
}

bool isSleepingPeer (juce::ComponentPeer& peer) { return dynamic_cast<juce::sleepingpeer::Peer*> (&peer) != nullptr; }
#else
juce::ComponentPeer* createSleepingPeer (juce::Component& window, int styleFlags, void* nativeWindowToAttachTo)
{
    return window.juce::Component::createNewPeer (styleFlags, nativeWindowToAttachTo);
}

bool isPaintingTimerRunning (juce::ComponentPeer&) { return false; }

bool isSleepingPeer (juce::ComponentPeer&) { return false; }

void handleXEventsAlreadyRead() {}
#endif

void setWindowListTitle (juce::ComponentPeer& peer, const juce::String& title)
{
    using namespace juce;
    auto* windowSystem = XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto window = (::Window) (pointer_sized_uint) peer.getNativeHandle();
    if (display == nullptr || window == 0)
        return;
    const auto* text = title.toRawUTF8();
    auto* x11 = X11Symbols::getInstance();
    XWindowSystemUtilities::ScopedXLock lock;
    for (auto* name : { "_NET_WM_NAME", "_NET_WM_ICON_NAME" })
        x11->xChangeProperty (display, window, XWindowSystemUtilities::Atoms::getCreating (display, name),
                              windowSystem->getAtoms().utf8String, 8, PropModeReplace,
                              reinterpret_cast<const unsigned char*> (text), (int) std::strlen (text));
    x11->xFlush (display);
}
