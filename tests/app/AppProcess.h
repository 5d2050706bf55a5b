#pragma once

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

// Points an environment variable elsewhere for one test and puts it back afterwards.
struct ScopedEnv
{
    ScopedEnv (const char* n, const juce::String& value) : name (n)
    {
        if (const char* old = getenv (n))
            previous = std::string (old);
        setenv (n, value.toRawUTF8(), 1);
    }
    ~ScopedEnv()
    {
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }
    const char* name;
    std::optional<std::string> previous;
};

// The window has its title a moment before it takes the editor's size and listens to keys.
inline bool waitUntilShown (const juce::String& window)
{
    return waitFor ([&] { return run ({ "xdotool", "getwindowgeometry", window }).contains ("979x473"); });
}
} // namespace apptest
