#include "qavlo_Product.h"
#include "qavlo_Wildcard.h"

#include <gtest/gtest.h>

// The port-name matcher must agree with JUCE's wildcard matching, which defines what the
// catalogue's patterns mean; it only differs in how long it takes on long names.
TEST (Wildcard, AgreesWithJucesMatcher)
{
    // Not "**": JUCE lets no '*' but the last match the empty end of a text, which no pattern
    // of the catalogue comes near.
    juce::StringArray patterns { "", "*", "?", "a", "a*", "*a", "a*b", "*a?b*", "a?*?b", "*ab*ab*", "?*?" };
    for (auto& entry : qavlo::deviceNamePatterns)
    {
        patterns.add (entry.pattern);
        if (entry.unless != nullptr)
            patterns.add (entry.unless);
    }
    patterns.add ("QAVLO*Midi*");

    // Short texts from the letters the patterns use, so that near misses are common.
    const juce::String letters (juce::CharPointer_UTF8 ("aAbtTesl ?x3458s+()qivomidrnpgk2\xc3\xa9"));
    juce::Random random (42);
    for (int i = 0; i < 3000; ++i)
    {
        juce::String text;
        for (int n = random.nextInt (24); n > 0; --n)
            text += letters[random.nextInt (letters.length())];
        const qavlo::WildcardText prepared (text);
        for (auto& pattern : patterns)
            ASSERT_EQ (prepared.matches (pattern.toRawUTF8()), text.matchesWildcard (pattern, true))
                << "\"" << text << "\" against \"" << pattern << "\"";
    }
}

TEST (Wildcard, LongNamesStillFindTheirProduct)
{
    // Many near misses ahead of the real name; a backtracking matcher would take minutes here.
    const auto filler = juce::String::repeatedString ("rendo-ex tessel-s ", 5000);
    EXPECT_EQ ((int) qavlo::Product::pidFromDeviceName (filler + "Tes-Sel 5 MIDI"), 103);
    EXPECT_EQ ((int) qavlo::Product::pidFromDeviceName (filler + "rendo ex g2"), 177);
    EXPECT_EQ ((int) qavlo::Product::pidFromDeviceName (filler), 2000);
}
