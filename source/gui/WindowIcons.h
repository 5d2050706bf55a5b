#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Gives the program's top-level windows its icon (_NET_WM_ICON on X11), so that task bars,
// window switchers and docks show it instead of a generic one. JUCE's own windows (message
// boxes, file choosers) appear without our code seeing them, but each takes the keyboard focus
// when it does: every change of focus gives any window still without the icon its icon.
class WindowIcons final : private juce::FocusChangeListener
{
public:
    explicit WindowIcons (juce::Image icon);
    ~WindowIcons() override;

    // Gives every top-level window on the desktop that lacks the icon the icon now.
    void applyToAll();

    // The icon compiled into the program.
    static juce::Image programIcon();

private:
    void globalFocusChanged (juce::Component*) override { applyToAll(); }

    juce::Image icon;
    juce::Array<juce::uint32> peersWithIcon; // by peer id: a window shown again has a new peer

    JUCE_DECLARE_NON_COPYABLE (WindowIcons)
};
