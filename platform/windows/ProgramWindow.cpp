// No other program's windows are looked for on Windows: its file dialogs are the system's own,
// modal to the window they serve (DesktopFileChooser.cpp).
#include "ProgramWindow.h"

namespace programwindow
{
juce::pointer_sized_uint find (int) { return 0; }
void keepAbove (juce::pointer_sized_uint, juce::Component&) {}
void bringToFront (juce::pointer_sized_uint) {}
juce::pointer_sized_uint ownerOf (juce::pointer_sized_uint) { return 0; }
} // namespace programwindow
