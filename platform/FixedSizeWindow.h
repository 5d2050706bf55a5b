#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "WindowSizeHints.h"

// Holds a top-level window at the size it has when this is made, in a way window managers
// understand: equal minimum and maximum size hints, so none offers to maximise or resize it.
// JUCE states such hints for a window that is not resizable but overwrites them whenever it
// places the window, some of those times without telling the component (at the first paint
// after it let go of the window's image, for one); so the window system is asked to report
// every change of the hints, and they are written again once when one took them away. Nothing
// is polled: an idle window costs nothing. A size forced from outside all the same is put back,
// so the layout inside never shifts. None of this may move the window: while a window manager
// frames it, JUCE hears of passing sizes and positions.
class FixedSizeWindow : private juce::ComponentListener, private juce::Timer
{
public:
    explicit FixedSizeWindow (juce::Component& window);
    ~FixedSizeWindow() override;

    // The minimum and maximum size the window system holds for a window; empty when it holds
    // none, or there is no window system to ask.
    using SizeHints = windowsizehints::SizeHints;
    static SizeHints readSizeHints (juce::Component& window);

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    void timerCallback() override;
    void holdSize();
    void restoreLostHints();
    void watchHintChanges();

    static constexpr int recheckMs = 50;

    juce::Component::SafePointer<juce::Component> window;
    int width, height;
    void* watchedWindow = nullptr; // the native window whose hint changes are reported to us

    JUCE_DECLARE_NON_COPYABLE (FixedSizeWindow)
};
