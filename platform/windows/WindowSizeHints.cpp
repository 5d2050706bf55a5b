// A window that is not resizable is fixed in Windows' window system already (see WindowSizeHints.h).
#include "WindowSizeHints.h"

namespace windowsizehints
{
void write (juce::Component&, int, int) {}

SizeHints read (juce::Component&) { return {}; }

void watch (void*, std::function<void()>) {}
void unwatch (void*) {}
} // namespace windowsizehints
