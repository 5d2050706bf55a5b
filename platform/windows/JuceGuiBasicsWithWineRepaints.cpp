// JUCE's GUI module on Windows, compiled here in place of its own juce_gui_basics.cpp (see the
// top CMakeLists.txt), with the Windows side of SleepingPeer.h and WindowTitle.h, which need
// JUCE's Windows peer class. Neither is needed on Windows: windows keep JUCE's own peer, and the
// task bar shows the window's own title. What Windows needs here instead is the painting that
// Wine leaves out (WineRepaints.cpp). The module must come first, before any other header.
#include <juce_gui_basics/juce_gui_basics.cpp>

#include "../SleepingPeer.h"
#include "../WindowTitle.h"

#include "WineRepaints.cpp"

juce::ComponentPeer* createSleepingPeer (juce::Component& window, int styleFlags, void* nativeWindowToAttachTo)
{
    // What juce::Component::createNewPeer does on Windows; the window's own override is the
    // caller, so the call cannot go through the virtual function. Every long-lived window comes
    // through here, so the first starts the painting that Wine needs, for JUCE's pop-ups too.
    winerepaints::startWhereNeeded();
    return new juce::HWNDComponentPeer (window, styleFlags, (HWND) nativeWindowToAttachTo, false);
}

bool isPaintingTimerRunning (juce::ComponentPeer&) { return false; }

bool isSleepingPeer (juce::ComponentPeer&) { return false; }

void handleXEventsAlreadyRead() {}

void setWindowListTitle (juce::ComponentPeer&, const juce::String&) {}
