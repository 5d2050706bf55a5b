#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>

// POSIX's setenv and unsetenv; Windows' C library has _putenv_s, where an empty value clears.
// On Windows the value is UTF-8 made UTF-16, as the program reads it back.
inline void setEnvironmentVariable (const char* name, const char* value)
{
   #ifdef _WIN32
    _wputenv_s (juce::String (name).toWideCharPointer(), juce::String (juce::CharPointer_UTF8 (value)).toWideCharPointer());
   #else
    setenv (name, value, 1);
   #endif
}

inline void clearEnvironmentVariable (const char* name)
{
   #ifdef _WIN32
    _putenv_s (name, "");
   #else
    unsetenv (name);
   #endif
}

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
            setEnvironmentVariable (name, value);
        else
            clearEnvironmentVariable (name);
    }
    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            setEnvironmentVariable (name, previous->toRawUTF8());
        else
            clearEnvironmentVariable (name);
    }

private:
    const char* name;
    std::optional<juce::String> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};
