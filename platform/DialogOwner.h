#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A dialog belongs to a window: it opens over it and stays above it. JUCE leaves that to the
// window manager without telling it which window a dialog belongs to, so a click on the
// window behind, or a window manager that refuses to raise new windows, could bury a modal
// dialog, and with it the only thing that still takes input.
namespace dialogowner
{
// The window a dialog about to open belongs to: the window of the innermost modal component
// (a box opened from inside a wizard step belongs to the wizard), else the active window, else
// the first window that shows. Never the dialog itself; null when there is no window at all.
juce::Component* findOwner (const juce::Component* dialog = nullptr);

// Tells the window system that the dialog, a window on the desktop about to run modally (best
// not yet shown), belongs to the owner's window: WM_TRANSIENT_FOR, the dialog window type and
// the modal state. The window manager then keeps it above that window, and a click on that
// window hands the keys to the dialog. Nothing happens without an owner or a window system.
// With or without an owner, the dialog also gets its title for window lists (WindowTitle.h),
// and tooltips on the screen are hidden: the dialog takes the user's attention from them.
void keepAbove (juce::Component& dialog, juce::Component* owner);

// Paints a window that has just been shown, at once. At its first paint JUCE 7.0.5 places a new
// window once more, where it then believes the window is; should a window manager's passing
// frame position have come in by then (on a loaded machine), the window went to the screen's
// corner. Painted before any such news is read, it stays where the program put it.
void paintWhereItWasPut (juce::Component& window);

// The window system's part of keepAbove (linux/ and windows/): WM_TRANSIENT_FOR, the dialog
// type and the modal state on X11; nothing on Windows.
void setWindowSystemOwner (juce::Component& dialog, juce::Component* owner);

// The window the dialog's window system says it belongs to; null when it names none, or none
// of this program's windows. For tests.
juce::Component* ownerOf (juce::Component& dialog);
} // namespace dialogowner
