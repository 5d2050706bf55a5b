/*
 * Tests CtMap, a wrapper over a ValueTree holding a mode, a name, a button-toggle flag and one
 * child with 35 control trees. It covers factory contents per mode, lookups by index and by id,
 * sharing of the tree between wrappers, grouping controls by kind, and reset. Reset also clears
 * the globals ud and flagsByte. Controls are compared through describe, which leaves out the id
 * and kind they all carry.
 */
#include "Arrays.h"
#include "CtMap.h"

#include <gtest/gtest.h>

namespace
{
// Lists every property except id and kind in the tree's own order, as "name=value " pairs. trimEnd
// then drops the last space, so a control with only type, chan and value reads "type=note chan=1
// value=50".
juce::String describe (const juce::ValueTree& control)
{
    juce::String s;
    for (int i = 0; i < control.getNumProperties(); ++i)
    {
        auto name = control.getPropertyName (i);
        if (name != Tags::id && name != Tags::kind)
            s << name.toString() << "=" << control.getProperty (name).toString() << " ";
    }
    return s.trimEnd();
}
} // namespace

TEST (CtMap, DefaultMapIsCubaseWithThirtyFiveControls)
{
    CtMap map;
    auto tree = map.getState();
    EXPECT_EQ (tree.getType(), Tags::map);
    EXPECT_EQ (tree.getProperty (Tags::mode).toString(), "Cubase");
    EXPECT_EQ (tree.getProperty (Tags::name).toString(), "Cubase (MCP)");
    EXPECT_EQ ((int) tree.getProperty (Tags::btntogg), 1);
    ASSERT_EQ (tree.getNumChildren(), 1);
    // Factory controls come in cid order under the single child, so index i holds id i + 1.
    ASSERT_EQ (tree.getChild (0).getNumChildren(), 35);
    for (int i = 0; i < 35; ++i)
    {
        auto c = map.getControl (i);
        EXPECT_EQ (c.getType().toString(), "control");
        EXPECT_EQ ((int) c.getProperty (Tags::id), i + 1);
        // cids 21 to 30 have kind -1 and therefore an empty kind slug. An empty kind parses as
        // button, which fits their appearing among the buttons in the grouping test.
        EXPECT_EQ (c.getProperty (Tags::kind).toString(), CtKind::slugForType (Defa::kindForCid (i + 1)));
    }
    EXPECT_EQ (describe (map.getControlById (25)), "type=note chan=1 value=50");
    EXPECT_EQ (map.getCtMode().getType(), 1);
}

// The factory contents of characteristic controls in each of the eight modes.
TEST (CtMap, FactoryContentsForEachMode)
{
    struct Row { int mode; int cid; const char* expected; };
    const Row rows[] = {
        { 1, 1, "type=note chan=1 value=74" },
        { 1, 17, "type=cc chan=1 value=16 clockwise=0" },
        { 1, 20, "type=pitch chan=1 value=-1 fader-operating-mode=1" },
        { 1, 31, "type=note chan=1 value=0" },
        { 1, 32, "type=cc chan=1 value=64 sustain=0" },
        { 1, 33, "type=cc chan=1 value=11" },
        { 1, 34, "type=pitch chan=1 value=1 othervalue=1" },
        { 1, 35, "type=cc chan=1 value=1 othervalue=0" },
        { 1, 18, "type=program chan=1 value=0" },
        { 1, 19, "type=cc chan=1 value=60 clockwise=0" },
        { 0, 3, "type=note chan=1 value=93" },
        { 2, 3, "type=note chan=1 value=91" },
        { 2, 20, "type=pitch chan=1 value=-1 fader-operating-mode=1" },
        { 3, 8, "type=note chan=1 value=95" },
        { 4, 4, "type=note chan=1 value=92" },
        { 5, 6, "type=cc chan=1 value=6" },
        { 5, 17, "type=cc chan=1 value=0 clockwise=0" },
        { 5, 20, "type=cc chan=1 value=0 fader-operating-mode=1" },
        { 5, 25, "type=cc chan=1 value=0" },
        { 5, 32, "type=cc chan=1 value=64 sustain=0" },
        { 6, 1, "type=note chan=1 value=74" },
        { 6, 25, "type=note chan=1 value=50" },
        { 7, 9, "type=note chan=1 value=96" },
        { 7, 13, "type=note chan=1 value=48" },
    };
    for (auto& r : rows)
    {
        CtMap map ((CtMode (r.mode)));
        EXPECT_EQ (map.getState().getProperty (Tags::mode).toString(), CtMode::slugForType (r.mode));
        EXPECT_EQ (map.getState().getProperty (Tags::name).toString(), CtMode::nameForType (r.mode));
        EXPECT_EQ (describe (map.getControlById (r.cid)), juce::String (r.expected)) << "mode " << r.mode << " cid " << r.cid;
    }
}

TEST (CtMap, LookupsOutsideTheMapGiveInvalidTrees)
{
    CtMap map;
    // getControl takes an index from 0 to 34, and getControlById takes an id from 1 to 35. So
    // index 35 is invalid while id 35 is valid, and id 40 is beyond the map.
    EXPECT_FALSE (map.getControlById (40).isValid());
    EXPECT_FALSE (map.getControl (35).isValid());
    EXPECT_TRUE (map.getControlById (35).isValid());

    CtMap bare { juce::ValueTree (Tags::map) };
    // The control count is 35 even for a tree with no children, so it is not read from the tree.
    // Lookups still fail.
    EXPECT_EQ (bare.getNumControls(), 35);
    EXPECT_FALSE (bare.getControl (0).isValid());
    EXPECT_EQ (bare.getCtMode().getType(), 8); // no mode property
    bare.reset(); // writes to missing controls do nothing
    EXPECT_EQ (bare.getState().getNumChildren(), 0);
}

TEST (CtMap, CopiesShareTheTree)
{
    CtMap a;
    // A CtMap built from another's state wraps the same shared ValueTree, so an edit through
    // either one is seen by both.
    CtMap b (a.getState());
    b.getControlById (1).setProperty (Tags::value, 5, nullptr);
    EXPECT_EQ ((int) a.getControlById (1).getProperty (Tags::value), 5);
}

TEST (CtMap, GroupingByKindSortedByIdAndAppending)
{
    CtMap map;
    // Shuffle the children so sorting matters.
    auto controls = map.getState().getChild (0);
    // Moving the first control to the end and another forward breaks the id order, so the sorted
    // output below proves that getControls sorts.
    controls.moveChild (0, 34, nullptr);
    controls.moveChild (10, 2, nullptr);

    juce::Array<juce::ValueTree> buttons, pedals, knobs, faders, pianos;
    map.getControls (buttons, pedals, knobs, faders, pianos);
    auto ids = [] (const juce::Array<juce::ValueTree>& a) {
        juce::StringArray s;
        for (auto& t : a)
            s.add (t.getProperty (Tags::id).toString());
        return s.joinIntoString (",");
    };
    // Pedals and wheels (32 to 35) share one group. Each group is sorted by id.
    EXPECT_EQ (ids (buttons), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,18,19,21,22,23,24,25,26,27,28,29,30");
    EXPECT_EQ (ids (pedals), "32,33,34,35");
    EXPECT_EQ (ids (knobs), "17");
    EXPECT_EQ (ids (faders), "20");
    EXPECT_EQ (ids (pianos), "31");

    // getControls appends to the arrays without clearing them, so a second call doubles every
    // group: 28 buttons become 56.
    map.getControls (buttons, pedals, knobs, faders, pianos);
    EXPECT_EQ (buttons.size(), 56);
    EXPECT_EQ (ids (pedals), "32,32,33,33,34,34,35,35");
}

TEST (CtMap, ResetOfEditedUserDefinedMapRestoresFactoryButKeepsKindIdAndPiano)
{
    CtMap map ((CtMode (CtMode::userDefined)));
    auto button = map.getControlById (3);
    button.setProperty (Tags::type, "cc", nullptr);
    button.setProperty (Tags::chan, 9, nullptr);
    button.setProperty (Tags::value, 12, nullptr);
    ud[3] = { 0x0B, 0xB8, 12, 0, 0 };
    auto piano = map.getControlById (31);
    piano.setProperty (Tags::cvva, 4, nullptr);
    map.getControlById (20).setProperty (Tags::fadopva, 0, nullptr);
    flagsByte() = fadOpFlag | btnToggFlag;
    map.getState().setProperty (Tags::btntogg, 0, nullptr);

    // Reset puts the edited button back to its factory values (cid 3 is note 93) and keeps its
    // kind. It sets the fader mode and the button-toggle flag back to 1, clears flagsByte and
    // resets ud to cb0. It keeps the piano's cvva of 4 and the user-defined mode (6).
    map.reset();

    EXPECT_EQ (describe (map.getControlById (3)), "type=note chan=1 value=93");
    EXPECT_EQ (map.getControlById (3).getProperty (Tags::kind).toString(), "button");
    EXPECT_EQ ((int) map.getControlById (31).getProperty (Tags::cvva), 4);
    EXPECT_EQ ((int) map.getControlById (20).getProperty (Tags::fadopva), 1);
    EXPECT_EQ ((int) map.getState().getProperty (Tags::btntogg), 1);
    EXPECT_EQ ((int) flagsByte(), 0);
    EXPECT_EQ (ud, cb0);
    EXPECT_EQ (map.getCtMode().getType(), 6);
}
