#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Repaints what lay under a selector's drop-down list once the list's window is gone. Under
// X without a compositor the editor does not redraw that area by itself, so the closed list
// stayed painted over it until the pointer happened to pass there. Call right after the
// list was shown.
void repaintUnderListWhenClosed (juce::ComboBox& selector);
