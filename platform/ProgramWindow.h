#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window of another program that this one started (a desktop file chooser), found by the
// program's process id, so that it can be tied to the window it serves and brought forward.
namespace programwindow
{
// The native handle of the window that the process shows; 0 while it shows none.
juce::pointer_sized_uint find (int processId);

// Tells the window system that the window belongs to the owner's window, as a dialog of our
// own would (see dialogowner::keepAbove): the window manager keeps it above that window.
void keepAbove (juce::pointer_sized_uint window, juce::Component& owner);

// Raises the window and hands it the keys.
void bringToFront (juce::pointer_sized_uint window);

// The window the window system says it belongs to, as a native handle; 0 when none. For tests.
juce::pointer_sized_uint ownerOf (juce::pointer_sized_uint window);
} // namespace programwindow
