#pragma once

#include <functional>

namespace juce
{
class Component;
}

// Every request to quit passes here, and what the unit of a firmware upgrade is going through
// decides it; boxes that only wait for the user do not. Once the application quits, every
// wait of an upload ends at once, so:
enum class QuitDecision
{
    quit,      // the unit is untouched or flashed: quit was called
    refused,   // it is being erased, written or reset: a box says so, waits for nobody, and
               // closes itself once the unit is no longer busy
    asked      // it sits erased between two steps: a box asks, and quit is called if the user
               // chooses to quit anyway
};

// askingWindow is the window the request came from: the box opens centred over it and stays
// above it (null: the window a dialog would belong to). A box already up is brought to the
// front rather than joined by another. Message thread only.
QuitDecision requestQuit (juce::Component* askingWindow, std::function<void()> quit);
