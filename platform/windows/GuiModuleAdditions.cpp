// The Windows side of SleepingPeer.h and WindowTitle.h, compiled inside JUCE's GUI module (from
// JuceGuiBasicsWithSleepingPeer.cpp), where JUCE's Windows peer class is seen. Neither is needed
// on Windows: windows keep JUCE's own peer, and the task bar shows the window's own title. What
// Windows needs here instead is the painting that Wine leaves out (WineRepaints.cpp).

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
