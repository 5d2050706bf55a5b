#pragma once

#include "../ScopedEnvironmentVariable.h"

#include <juce_core/juce_core.h>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

// Driving the real application from outside, as a person at the display would.
namespace apptest
{
inline juce::String run (const juce::StringArray& command)
{
    juce::ChildProcess p;
    if (! p.start (command))
        return {};
    auto out = p.readAllProcessOutput();
    p.waitForProcessToFinish (10000);
    return out.trim();
}

inline juce::StringArray windowsTitled (const juce::String& title)
{
    juce::StringArray ids;
    ids.addTokens (run ({ "xdotool", "search", "--name", "^" + title + "$" }), "\n", {});
    ids.removeEmptyStrings();
    return ids;
}

inline bool waitFor (std::function<bool()> condition, int timeoutMs = 60000)
{
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs; juce::Time::getMillisecondCounter() < end;)
    {
        if (condition())
            return true;
        juce::Thread::sleep (100);
    }
    return condition();
}

// The window has its title a moment before it takes the editor's size and listens to keys.
inline bool waitUntilShown (const juce::String& window)
{
    return waitFor ([&] { return run ({ "xdotool", "getwindowgeometry", window }).contains ("979x473"); });
}
} // namespace apptest
