#pragma once

namespace qavlo
{
// Keeps the user interface alive during a wait: runs the message loop for ms milliseconds
// when called on the message thread; any other thread just sleeps that long. With 0 it hands
// over what is ready now and returns. It is the program's own loop (platform/MessageLoop.h):
// JUCE's runDispatchLoopUntil, called from inside a callback, corrupts the outer turn.
void pumpMessageLoop (int ms);
} // namespace qavlo
