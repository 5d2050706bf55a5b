#pragma once

// Windows' own headers, for the files in this folder only, after JUCE's: without min and max
// as macros, and without the rarely used parts.
#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <juce_core/juce_core.h>

namespace windowsplatform
{
// Windows' sentence for an error code (GetLastError()), without its line end.
inline juce::String errorText (DWORD code)
{
    wchar_t* text = nullptr;
    const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
    juce::String result = length > 0 ? juce::String (text, length).trim().trimCharactersAtEnd (".") : juce::String();
    if (text != nullptr)
        LocalFree (text);
    return result.isNotEmpty() ? result : "error " + juce::String ((juce::int64) code);
}

inline std::wstring widePath (const juce::File& file) { return file.getFullPathName().toWideCharPointer(); }
} // namespace windowsplatform
