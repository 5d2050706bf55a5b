#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Task bars, window lists and switchers read a window's title from _NET_WM_NAME, in UTF-8, and
// show "N/A" or nothing for a window without it; JUCE writes only the older WM_NAME. This gives
// the peer's window its title there too (and as _NET_WM_ICON_NAME, for minimised windows).
// Nothing happens where the window system has no such name. Defined beside the sleeping peer,
// in the translation unit that sees JUCE's window system.
void setWindowListTitle (juce::ComponentPeer& peer, const juce::String& title);
