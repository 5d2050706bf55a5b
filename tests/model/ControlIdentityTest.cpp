/*
 * Pins down how control ids (cids) map to kinds, aid indices and slugs, and how kind, type and
 * mode names parse. Each mapping is checked over a range wider than the valid ids, so out-of-range
 * behaviour is fixed as well. Expected values come from tables in the tests, not from the code
 * under test.
 */
#include "Arrays.h"
#include "Buttons.h"

#include <gtest/gtest.h>

// Every predicate and aid for every cid from -5 to 48, against a table written out by hand.
TEST (ControlIdentity, PredicatesKindsAndAidForEveryCid)
{
    struct Expect { const char* predicates; int kind; int aid; };
    // The hand-written table: predicate letters, kind number and aid per cid. Any cid not listed,
    // such as 0, 21 to 30, 36 to 39 or 44 to 48, has no predicate, kind -1 and aid 0.
    auto expected = [] (int cid) -> Expect {
        if (cid >= 1 && cid <= 16) return { "B", 2, cid };
        if (cid == 17) return { "K", 3, 17 };
        if (cid == 18 || cid == 19) return { "B", 2, cid };
        if (cid == 20) return { "F", 4, 20 };
        if (cid == 31) return { "P", 0, 0 };
        if (cid == 32) return { "S", 1, 0 };
        if (cid == 33) return { "E", 1, 1 };
        if (cid == 34) return { "W", 1, 2 };
        if (cid == 35) return { "M", 1, 3 };
        if (cid >= 40 && cid <= 43) return { "B", 2, 0 };
        return { "", -1, 0 };
    };

    for (int cid = -5; cid <= 48; ++cid)
    {
        SCOPED_TRACE (cid);
        const auto e = expected (cid);
        juce::String actual;
        // Each predicate that holds appends its letter, so a cid matching two predicates would
        // give two letters and fail. This proves that at most one predicate holds for each cid.
        if (controlIsButton (cid)) actual << "B";
        if (controlIsKnob (cid)) actual << "K";
        if (controlIsFader (cid)) actual << "F";
        if (controlIsPiano (cid)) actual << "P";
        if (controlIsSustain (cid)) actual << "S";
        if (controlIsExpress (cid)) actual << "E";
        if (controlIsPitchWheel (cid)) actual << "W";
        if (controlIsModulWheel (cid)) actual << "M";
        EXPECT_EQ (actual, juce::String (e.predicates));

        EXPECT_EQ (controlIsPedal (cid), cid == 32 || cid == 33);
        EXPECT_EQ (controlIsWheel (cid), cid == 34 || cid == 35);
        EXPECT_EQ (controlIsPedalOrWheel (cid), cid >= 32 && cid <= 35);
        EXPECT_EQ (Defa::kindForCid (cid), e.kind);
        // mappCid2Ind and mappCid2Aid agree for every cid. Buttons 1 to 20 keep their own cid,
        // pedals and wheels 32 to 35 map to 0 to 3, and buttons 40 to 43 map to 0.
        EXPECT_EQ (mappCid2Ind (cid), e.aid);
        EXPECT_EQ (mappCid2Aid (cid), e.aid);
        // Only buttons and the knob get an index, which is cid - 1. For example, cid 17 gives 16
        // and cid 42 gives 41; every other cid gives -1.
        EXPECT_EQ (Defa::indexForId (cid), (controlIsButton (cid) || cid == 17) ? cid - 1 : -1);
    }
    // cid 25 has kind -1, and slugForType turns that kind into an empty slug.
    EXPECT_EQ (CtKind::slugForType (Defa::kindForCid (25)), "");
}

TEST (ControlIdentity, AidsTable)
{
    for (int i = 0; i < numAids; ++i)
    {
        // aids[i] is i up to 20, i - 32 from 33 to 35 (so aids[34] is 2) and 0 elsewhere,
        // including 32.
        const int expected = i <= 20 ? i : (i >= 33 && i <= 35 ? i - 32 : 0);
        EXPECT_EQ (aids[(size_t) i], expected) << i;
    }
}

TEST (ControlIdentity, KindAndTypeSlugsParseExactly)
{
    // Kind slugs must match exactly: case and surrounding spaces count. Empty and unknown text,
    // such as "knob", fall back to button (2), and so do the default constructor and out-of-range
    // slugs.
    const std::pair<const char*, int> kinds[] = {
        { "piano", 0 }, { "pedal-and-wheel", 1 }, { "button", 2 }, { "jog-wheel", 3 }, { "fader", 4 },
        { "", 2 }, { " piano", 2 }, { "Piano", 2 }, { "knob", 2 },
    };
    for (auto& k : kinds)
        EXPECT_EQ (CtKind (juce::String (k.first)).getType(), k.second) << k.first;

    // Type parsing is exact too, but its fallback is note (0), so "Note" and " cc" both give 0.
    const std::pair<const char*, int> types[] = {
        { "note", 0 }, { "cc", 1 }, { "program", 2 }, { "pitch", 3 }, { "Note", 0 }, { " cc", 0 }, { "", 0 },
    };
    for (auto& t : types)
        EXPECT_EQ (CtType (juce::String (t.first)).getType(), t.second) << t.first;

    for (int id = -1; id <= 5; ++id)
    {
        EXPECT_EQ (CtKind (CtKind::slugForType (id)).getType(), juce::isPositiveAndBelow (id, 5) ? id : 2);
        EXPECT_EQ (CtType::slugForType (id).isEmpty(), ! juce::isPositiveAndBelow (id, 4));
    }
    EXPECT_EQ (CtKind().getType(), 2);
    EXPECT_EQ (CtType().getType(), 0);
}

TEST (ControlIdentity, ModesParseTrimmedAndCaseSensitive)
{
    // Unlike kinds and types, mode names are trimmed of whitespace but stay case-sensitive.
    // Unknown text gives 1, while empty or blank text gives 8. The display names that carry a
    // protocol suffix are not accepted as input.
    const std::pair<const char*, int> texts[] = {
        { "Nuendo", 0 }, { "Cubase", 1 }, { "Logic", 2 }, { "Samplitude", 3 }, { "Ableton Live", 4 },
        { "Pro Tools", 5 }, { "User Defined", 6 }, { "Reason", 7 }, { " Logic ", 2 }, { "\tReason\n", 7 },
        { "logic", 1 }, { "Reaper", 1 }, { "", 8 }, { "   ", 8 }, { "Logic Pro (MCP)", 1 },
    };
    for (auto& t : texts)
        EXPECT_EQ (CtMode (juce::String (t.first)).getType(), t.second) << "'" << t.first << "'";
}

TEST (ControlIdentity, ModeNamesProtocolsAndIndex)
{
    const char* names[] = { "Nuendo (MCP)", "Cubase (MCP)", "Logic Pro (MCP)", "Samplitude (MCP)",
                            "Ableton Live (MCP)", "Pro Tools (HUI)", "User Defined (MCP)", "Reason (MCP)" };
    for (int id = -1; id <= 10; ++id)
    {
        CtMode m (id);
        const bool named = juce::isPositiveAndBelow (id, 8);
        EXPECT_EQ (m.getName(), named ? juce::String (names[id]) : juce::String()) << id;
        EXPECT_EQ (m.getSlug().isEmpty(), ! named) << id;
        EXPECT_EQ (m.isHUI(), id == 5) << id;
        EXPECT_EQ (m.isMack(), id != 5) << id;
        // getIndex is (id + 1) % 256, so -1 gives 0 and 10 gives 11 even though no name exists for
        // id 10.
        EXPECT_EQ ((int) m.getIndex(), (id + 1) % 256) << id;
        if (named)
        {
            EXPECT_EQ (CtMode (m.getSlug()).getType(), id);
        }
    }
    EXPECT_EQ (CtMode().getType(), 1);
    EXPECT_EQ ((int) CtMode (10).getIndex(), 11);
    EXPECT_TRUE (isUsdf (6));
    EXPECT_FALSE (isUsdf (5));
}

TEST (ControlIdentity, MessageTypeConversions)
{
    struct Row { int code; int sel; const char* slug; int ty2; };
    // Each row pairs a code with its selector, slug and ty2sel result. Codes without a selector
    // give -1, an empty slug and 9. getMstyForSel is checked only where a selector exists, since
    // it is the inverse of selForMsgType.
    const Row rows[] = { { 9, 0, "note", 0 }, { 11, 1, "cc", 1 }, { 12, 2, "program", 2 }, { 14, 3, "pitch", 3 },
                         { 10, -1, "", 9 }, { 13, -1, "", 9 }, { 0, -1, "", 9 } };
    for (auto& r : rows)
    {
        EXPECT_EQ (Defa::selForMsgType (r.code), r.sel) << r.code;
        EXPECT_EQ (Defa::getMstyStr (r.code), juce::String (r.slug)) << r.code;
        EXPECT_EQ (ty2sel (r.code), r.ty2) << r.code;
        if (r.sel >= 0)
        {
            EXPECT_EQ (Defa::getMstyForSel (r.sel), r.code);
        }
    }
    EXPECT_STREQ (msgTypes[3], "Pitch Bend");
    EXPECT_EQ (getLo4 (0x9E), 14);
}
