#pragma once

#include <juce_core/juce_core.h>
#include <string>

namespace qavlo
{
// Wildcard matching of port names, ignoring letter case: '*' matches any run of characters
// (also none), '?' exactly one. JUCE's matcher backtracks, so a long name against a pattern with
// several '*' takes time that grows with the square of its length; this one is linear in it.
class WildcardText
{
public:
    explicit WildcardText (const juce::String& text);
    bool matches (const char* pattern) const;

private:
    std::u32string text; // in lower case
};

inline bool matchesWildcard (const juce::String& text, const char* pattern) { return WildcardText (text).matches (pattern); }
} // namespace qavlo
