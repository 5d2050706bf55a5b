#pragma once

#include <functional>

namespace qavlo
{
// Keeps the user interface alive during a wait: runs the message loop for ms milliseconds
// when called on the message thread; any other thread just sleeps that long. With 0 it hands
// over what is ready now and returns. Waits that a callback starts (an upload started by a
// click) use this rather than JUCE's runDispatchLoopUntil, whose turn run inside another one
// corrupts the outer turn's list of callbacks.
void pumpMessageLoop (int ms);

// The application's outermost loop, in place of JUCE's: runs until the application quits, or
// while keepRunning holds when one is given. A JUCE wait inside one of its callbacks (a box
// that waits for an answer) then never runs inside a turn of JUCE's own, so it cannot
// corrupt one.
void runMessageLoop (const std::function<bool()>& keepRunning = {});
} // namespace qavlo
