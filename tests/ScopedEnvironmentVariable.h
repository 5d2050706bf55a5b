#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>

// Sets (or, given null, clears) an environment variable; the old state comes back afterwards.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const juce::String& value)
        : ScopedEnvironmentVariable (variableName, value.toRawUTF8())
    {
    }
    ScopedEnvironmentVariable (const char* variableName, const char* value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = juce::String (old);
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }
    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            setenv (name, previous->toRawUTF8(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<juce::String> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};
