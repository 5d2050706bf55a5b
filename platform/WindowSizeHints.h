#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The minimum and maximum size that the window system holds for a top-level window, for
// FixedSizeWindow. On X11 they are the WM_NORMAL_HINTS property, which JUCE overwrites; on
// Windows a window that is not resizable is fixed in the window system already, and nothing
// here does anything.
namespace windowsizehints
{
// Empty where none is held, or there is no window system to ask.
struct SizeHints
{
    juce::Rectangle<int> minimum, maximum;
};

// Holds the window at width by height (in JUCE's units) and at the position the program last
// asked for.
void write (juce::Component& window, int width, int height);

SizeHints read (juce::Component& window);

// onChange is called on the message thread whenever the hints of the native window (a peer's
// native handle) change, until unwatch; nothing is polled.
void watch (void* nativeWindow, std::function<void()> onChange);
void unwatch (void* nativeWindow);
} // namespace windowsizehints
