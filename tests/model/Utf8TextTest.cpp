#include "Utf8Text.h"
#include "../ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace
{
juce::String utf8 (const char* validBytes) { return juce::String::fromUTF8 (validBytes); }
const char* const fffd = "\xEF\xBF\xBD";
} // namespace

TEST (Utf8Text, KeepsValidTextAndReplacesEachBrokenPartOnce)
{
    struct Case
    {
        std::string bytes;
        bool valid;
        std::string expected; // valid UTF-8
    };
    const auto r = [] (int n) { std::string s; while (n-- > 0) s += fffd; return s; };
    const Case cases[] {
        { "Tes-Sel 4 MIDI 1", true, "Tes-Sel 4 MIDI 1" },
        { "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9", true, "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9" },
        { "\xC0\xBB", false, r (2) },                 // overlong ';'
        { "\xE0\x80\xAF", false, r (3) },             // overlong '/'
        { "\xED\xA0\x80", false, r (3) },             // a surrogate
        { "\xF4\x90\x80\x80", false, r (4) },         // above U+10FFFF
        { "\xF8\x88\x80\x80\x80", false, r (5) },     // five-byte form
        { "\xFF", false, r (1) },
        { "\x80x", false, r (1) + "x" },              // stray continuation byte
        { "a\xE2\x82", false, "a" + r (1) },          // cut off at the end
        { "\xE2\x82" "a\xF0\x9F\x8E", false, r (1) + "a" + r (1) },
        { std::string ("x\0y", 3), false, "x" + r (1) + "y" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.bytes.data(), (int) c.bytes.size()));
        EXPECT_EQ (utf8text::isValid (c.bytes.data(), c.bytes.size()), c.valid);
        const auto text = utf8text::toString (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, utf8 (c.expected.c_str()));
        const auto raw = std::string (text.toRawUTF8());
        EXPECT_TRUE (utf8text::isValid (raw.data(), raw.size()));
    }
    EXPECT_EQ (utf8text::toString (nullptr), juce::String());
}

TEST (Utf8Text, SanitisesStringsThatHoldBrokenBytes)
{
    // JUCE's own decoder keeps a surrogate as it found it; such names reach us from drivers.
    const juce::String surrogate (juce::CharPointer_UTF8 ("Port \xED\xA0\x80"));
    EXPECT_EQ (utf8text::sanitised (surrogate), utf8 ("Port \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
    EXPECT_EQ (utf8text::sanitised (utf8 ("Caf\xC3\xA9")), utf8 ("Caf\xC3\xA9"));
}

TEST (Utf8Text, EnvironmentVariablesAreTextFromOutsideToo)
{
#ifdef _WIN32
    // Windows keeps the environment as UTF-16: what UTF-8 cannot say is a lone surrogate, and
    // a name in any alphabet must arrive whole, not through the ANSI code page.
    _wputenv_s (L"VELMO_UTF8_TEST", L"C:\\x\xD800y");
    EXPECT_EQ (utf8text::environmentVariable ("VELMO_UTF8_TEST"), utf8 ("C:\\x\xEF\xBF\xBDy"));
    _wputenv_s (L"VELMO_UTF8_TEST", L"C:\\Users\\Zo\x00EB \x0395\x03BB\x03AD\x03BD\x03B7 \x5C71\x7530");
    EXPECT_EQ (utf8text::environmentVariable ("VELMO_UTF8_TEST"),
               utf8 ("C:\\Users\\Zo\xC3\xAB \xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7 \xE5\xB1\xB1\xE7\x94\xB0"));
    _wputenv_s (L"VELMO_UTF8_TEST", L"");
#else
    {
        const ScopedEnvironmentVariable invalid ("VELMO_UTF8_TEST", "/tmp/\xC0\xBB\xFF");
        EXPECT_EQ (utf8text::environmentVariable ("VELMO_UTF8_TEST"), utf8 ("/tmp/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
    }
#endif
    EXPECT_EQ (utf8text::environmentVariable ("VELMO_UTF8_TEST"), juce::String());
}
