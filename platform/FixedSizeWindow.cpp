#include "FixedSizeWindow.h"
#include "DialogOwner.h"
#include "SleepingPeer.h"

FixedSizeWindow::FixedSizeWindow (juce::Component& w) : window (&w), width (w.getWidth()), height (w.getHeight())
{
    w.addComponentListener (this);
    watchHintChanges();
    holdSize();
}

FixedSizeWindow::~FixedSizeWindow()
{
    if (watchedWindow != nullptr)
        windowsizehints::unwatch (watchedWindow);
    if (window != nullptr)
        window->removeComponentListener (this);
}

// The window's native window is made again when JUCE changes its style: follow it.
void FixedSizeWindow::watchHintChanges()
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    auto* handle = peer != nullptr ? peer->getNativeHandle() : nullptr;
    if (handle == watchedWindow)
        return;
    if (watchedWindow != nullptr)
        windowsizehints::unwatch (watchedWindow);
    watchedWindow = handle;
    if (handle != nullptr)
        windowsizehints::watch (handle, [this] { restoreLostHints(); });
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
    if (window != nullptr)
        dialogowner::paintWhereItWasPut (*window);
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
    const auto hints = windowsizehints::read (*window);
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
    windowsizehints::write (*window, width, height);
}

FixedSizeWindow::SizeHints FixedSizeWindow::readSizeHints (juce::Component& window) { return windowsizehints::read (window); }
