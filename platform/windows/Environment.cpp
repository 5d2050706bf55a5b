// The environment as Windows keeps it: UTF-16, read with the wide function. getenv converts to
// the ANSI code page, which loses every letter it lacks: an account named in another alphabet
// would find no folder of its own.
#include "Utf8Text.h"

#include "WindowsHeaders.h"

#include <cstring>
#include <string>

namespace utf8text
{
namespace
{
// UTF-16 as checked UTF-8: a lone surrogate becomes U+FFFD.
juce::String fromWide (const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    const auto bytes = WideCharToMultiByte (CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string utf8 ((size_t) bytes, '\0');
    WideCharToMultiByte (CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
    return toString (utf8.data(), utf8.size());
}
} // namespace

juce::String environmentVariable (const char* name)
{
    const std::wstring wideName (name, name + std::strlen (name));   // the names we ask for are ASCII
    std::wstring value (256, L'\0');
    for (;;)
    {
        const auto length = GetEnvironmentVariableW (wideName.c_str(), value.data(), (DWORD) value.size());
        if (length == 0)
            return {};
        if (length < value.size())
            return fromWide (value.data(), (int) length);
        value.resize (length);   // the size it needs, with the terminating NUL
    }
}
} // namespace utf8text
