#include "Utf8Text.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace utf8text
{
namespace
{
struct Sequence
{
    size_t length; // bytes taken from the input
    bool valid;
};

// The well-formed sequence at p, or the maximal part of one that is invalid, so that a
// broken sequence costs one replacement character and the byte that broke it is read again.
Sequence sequenceAt (const unsigned char* p, size_t remaining)
{
    const unsigned char lead = p[0];
    if (lead == 0)
        return { 1, false };
    if (lead < 0x80)
        return { 1, true };

    size_t length;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    }
    else
        return { 1, false };

    for (size_t i = 1; i < length; ++i)
    {
        if (i >= remaining)
            return { i, false };
        const unsigned char b = p[i];
        const bool inRange = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (! inRange)
            return { i, false };
    }
    return { length, true };
}
} // namespace

bool isValid (const char* bytes, size_t numBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    for (size_t i = 0; i < numBytes;)
    {
        const auto s = sequenceAt (p + i, numBytes - i);
        if (! s.valid)
            return false;
        i += s.length;
    }
    return true;
}

juce::String toString (const char* bytes, size_t numBytes)
{
    if (bytes == nullptr || numBytes == 0)
        return {};
    if (isValid (bytes, numBytes))
        return juce::String::fromUTF8 (bytes, (int) numBytes);

    static const char replacement[] = "\xEF\xBF\xBD";
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    std::string repaired;
    repaired.reserve (numBytes + 16);
    for (size_t i = 0; i < numBytes;)
    {
        const auto s = sequenceAt (p + i, numBytes - i);
        if (s.valid)
            repaired.append (bytes + i, s.length);
        else
            repaired.append (replacement);
        i += s.length;
    }
    return juce::String::fromUTF8 (repaired.data(), (int) repaired.size());
}

juce::String toString (const char* nulTerminated)
{
    return nulTerminated == nullptr ? juce::String() : toString (nulTerminated, std::strlen (nulTerminated));
}

juce::String sanitised (const juce::String& text)
{
    const char* raw = text.toRawUTF8();
    const auto length = std::strlen (raw);
    return isValid (raw, length) ? text : toString (raw, length);
}
} // namespace utf8text
