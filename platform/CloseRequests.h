#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The user's request to close the program's main window (its close button, Alt+F4, the
// taskbar's Close) reaches the window even while another of the program's windows runs
// modally, such as the upgrade wizard: the quit is then answered as any other (refused during
// a flash, asked while the unit is erased, done otherwise), never dropped without a word.
// JUCE on X already hands the window manager's close to the window whatever is modal; JUCE
// 7.0.5 on Windows drops WM_CLOSE and the system menu's Close while another window is modal.
// Once the window is on the desktop.
namespace closerequests
{
void reachWhileAnotherIsModal (juce::Component& window);
} // namespace closerequests
