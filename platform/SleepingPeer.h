#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A window's link to the window system that stays asleep while nothing in the window changes.
// JUCE's peer on Linux paints what changed at every tick of a timer at the display's refresh
// rate, for as long as the window exists: about 60 to 100 ticks a second, each waking JUCE's
// timer thread and the message thread several times, in a window where nothing moves. This
// peer starts that timer when something asks to be painted (a component, or the X server
// after the window was covered) and stops it at the first tick that finds nothing left.
//
// A long-lived window uses it by overriding juce::Component::createNewPeer:
//     juce::ComponentPeer* createNewPeer (int styleFlags, void* native) override
//     { return createSleepingPeer (*this, styleFlags, native); }
// Where the build has no such peer, this is JUCE's own peer.
juce::ComponentPeer* createSleepingPeer (juce::Component& window, int styleFlags, void* nativeWindowToAttachTo);

// Whether the peer's painting timer runs; for tests. JUCE's own peer on Linux has the same timer,
// always running; false where the build has neither.
bool isPaintingTimerRunning (juce::ComponentPeer& peer);
// Whether the peer is a sleeping one; for tests.
bool isSleepingPeer (juce::ComponentPeer& peer);

// JUCE handles X events when its connection's socket has data. Events that a call waiting for
// the server's reply read along the way wait in Xlib's queue until more data comes: while
// windows ticked at the refresh rate that was soon, a sleeping window may wait long for it.
// Code that asks the X server something outside JUCE's handling of its events calls this
// afterwards; it has JUCE handle those events at the message loop's next turn.
void handleXEventsAlreadyRead();
