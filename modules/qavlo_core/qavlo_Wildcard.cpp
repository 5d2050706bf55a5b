#include "qavlo_Wildcard.h"

#include <vector>

namespace qavlo
{
namespace
{
std::u32string lowerCase (juce::CharPointer_UTF8 p)
{
    std::u32string s;
    while (auto c = p.getAndAdvance())
        s.push_back ((char32_t) juce::CharacterFunctions::toLowerCase (c));
    return s;
}

// The pattern's runs between the '*'s; n stars give n + 1 runs, some maybe empty.
std::vector<std::u32string> runsOf (const char* pattern)
{
    std::vector<std::u32string> runs (1);
    for (auto c : lowerCase (juce::CharPointer_UTF8 (pattern)))
    {
        if (c == U'*')
            runs.emplace_back();
        else
            runs.back().push_back (c);
    }
    return runs;
}

bool runAt (const std::u32string& text, size_t at, const std::u32string& run)
{
    if (at + run.size() > text.size())
        return false;
    for (size_t i = 0; i < run.size(); ++i)
        if (run[i] != U'?' && run[i] != text[at + i])
            return false;
    return true;
}
} // namespace

WildcardText::WildcardText (const juce::String& t) : text (lowerCase (t.getCharPointer())) {}

bool WildcardText::matches (const char* pattern) const
{
    const auto runs = runsOf (pattern);
    if (runs.size() == 1)
        return text.size() == runs[0].size() && runAt (text, 0, runs[0]);

    // The first run sits at the start and the last at the end; each run between them may as
    // well take its leftmost place after the one before, which leaves the most room for the rest.
    const auto& first = runs.front();
    const auto& last = runs.back();
    if (text.size() < first.size() + last.size() || ! runAt (text, 0, first)
        || ! runAt (text, text.size() - last.size(), last))
        return false;

    size_t from = first.size();
    const size_t end = text.size() - last.size();
    for (size_t r = 1; r + 1 < runs.size(); ++r)
    {
        const auto& run = runs[r];
        while (from + run.size() <= end && ! runAt (text, from, run))
            ++from;
        if (from + run.size() > end)
            return false;
        from += run.size();
    }
    return true;
}
} // namespace qavlo
