#pragma once

#include <functional>

namespace juce
{
class Component;
}

// The message loop on our terms. JUCE's own turn of the loop on Linux keeps the callbacks it is
// about to call in one shared list, which a turn run from inside one of them clears: a wait
// started by a callback (an upload started by a click, a box that waits for an answer) could
// leave the outer turn calling callbacks that are gone. These hand JUCE one ready descriptor at
// a time instead, and never nest a turn of JUCE's.
namespace messageloop
{
// Keeps the user interface alive during a wait: runs the message loop for ms milliseconds
// when called on the message thread; any other thread just sleeps that long. With 0 it hands
// over what is ready now and returns.
void pump (int ms);

// The same, but returns as soon as `done` holds, which is asked after each event handled and
// at least once a millisecond: a wait for something that an event brings, or for a flag that
// another thread sets, ends when it comes. Returns what `done` last said.
bool pumpUntil (int ms, const std::function<bool()>& done);

// The application's outermost loop: runs until the application quits, or while keepRunning
// holds when one is given.
void run (const std::function<bool()>& keepRunning = {});

// Shows the component as a modal window and returns its result once it leaves the modal state,
// as JUCE's runModalLoop does; 0 when the application quits first.
int runModal (juce::Component& component);
} // namespace messageloop
