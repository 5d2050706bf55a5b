#pragma once

#include <functional>

namespace qavlo
{
// Keeps the user interface alive during a wait: runs the message loop for ms milliseconds
// when called on the message thread; any other thread just sleeps that long. With 0 it hands
// over what is ready now and returns. It is the program's own loop (platform/MessageLoop.h):
// JUCE's runDispatchLoopUntil, called from inside a callback, corrupts the outer turn.
void pumpMessageLoop (int ms);

// As pumpMessageLoop, but returns as soon as done() holds (asked at least once a millisecond);
// returns done()'s last answer.
bool pumpMessageLoopUntil (int ms, const std::function<bool()>& done);
} // namespace qavlo
