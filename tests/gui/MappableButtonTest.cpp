/*
 * Runs each row of a table of setter cases against a restored store in the row's mode. Each row
 * binds a fresh MappableButton to the row's control node, calls a setter and compares three things
 * with snapshots taken before the call: the device image, the node's properties and the map's own
 * properties. Every byte and property outside the row's expectation must stay as it was. Two
 * further tests check how the view reads through its node and what a view reports and writes when
 * the node lookup gives it no control.
 */
#include "MappableButton.h"
#include "ScopedStoreRestore.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
// Short names for the modes, so each table row below fits on two lines.
constexpr int cubase = CtMode::cubase, logic = CtMode::logic, proTools = CtMode::proTools,
              userDefined = CtMode::userDefined;

// One property a setter case expects to change, with its expected value. The onMap flag decides
// whether it is checked on the control's node or on the map's state.
struct Written
{
    juce::Identifier property;
    juce::var value;
    bool onMap = false; // a property of the map itself, not of the control's node
};

// One table row. `what` labels failures, `mode` is set on the store before the node is fetched,
// and `call` is applied to the bound view. `written` lists every property allowed to change.
struct SetterCase
{
    const char* what;
    int mode, cid;
    std::function<void (MappableButton&)> call;
    std::vector<Written> written;
    std::function<void (DeviceImage&)> imageChange; // what the call must do to the device image
};

// Used by rows whose setter must leave every byte of the device image as it was, such as a Cubase
// button's value, which reaches the map only.
void noChange (DeviceImage&) {}

// The properties, exactly, and the device image, byte for byte, that each setter writes.
const SetterCase setterCases[] = {
    { "value of a Cubase button reaches the map only", cubase, 6, [] (auto& v) { v.setValue (60); },
      { { Tags::value, 60 } }, noChange },
    { "value of a User Defined button", userDefined, 6, [] (auto& v) { v.setValue (60); },
      { { Tags::value, 60 } }, [] (auto& i) { i.ud[6][2] = 60; } },
    { "value of a Pro Tools button", proTools, 9, [] (auto& v) { v.setValue (19); },
      { { Tags::value, 19 } }, noChange },
    { "value of the modulation wheel in any mode", cubase, 35, [] (auto& v) { v.setValue (70); },
      { { Tags::value, 70 } }, [] (auto& i) { i.pedals[3][2] = 70; } },
    { "piano channel in Cubase", cubase, 31, [] (auto& v) { v.setChan (16); },
      { { Tags::chan, 16 } }, [] (auto& i) { i.piano[0] = 0x9F; } },
    { "piano channel in Pro Tools", proTools, 31, [] (auto& v) { v.setChan (16); },
      { { Tags::chan, 16 } }, [] (auto& i) { i.piano[0] = 0x9F; } },
    { "expression pedal channel", logic, 33, [] (auto& v) { v.setChan (3); },
      { { Tags::chan, 3 } }, [] (auto& i) { i.pedals[1][1] = 0xB2; } },
    { "channel of a Cubase button", cubase, 3, [] (auto& v) { v.setChan (16); },
      { { Tags::chan, 16 } }, noChange },
    { "channel of a User Defined button", userDefined, 3, [] (auto& v) { v.setChan (16); },
      { { Tags::chan, 16 } }, [] (auto& i) { i.ud[3][1] = 0x9F; } },
    { "expression pedal type keeps its channel", cubase, 33, [] (auto& v) { v.setChan (5); v.setMsgType (9); },
      { { Tags::chan, 5 }, { Tags::type, "note" } }, [] (auto& i) { i.pedals[1][0] = 0x09; i.pedals[1][1] = 0x94; } },
    { "pitch wheel type keeps the wheel marker", userDefined, 34, [] (auto& v) { v.setMsgType (11); },
      { { Tags::type, "cc" } }, [] (auto& i) { i.pedals[2][0] = 0x1B; i.pedals[2][1] = 0xB0; } },
    { "type of a User Defined button", userDefined, 3, [] (auto& v) { v.setMsgType (14); },
      { { Tags::type, "pitch" } }, [] (auto& i) { i.ud[3][0] = 0x0E; i.ud[3][1] = 0xE0; } },
    { "type of a User Defined fader", userDefined, 20, [] (auto& v) { v.setMsgType (12); },
      { { Tags::type, "program" } }, [] (auto& i) { i.ud[20][0] = 0x0C; i.ud[20][1] = 0xC0; } },
    { "type of a Cubase button", cubase, 3, [] (auto& v) { v.setMsgType (14); },
      { { Tags::type, "pitch" } }, noChange },
    { "velocity curve", cubase, 31, [] (auto& v) { v.setCvValue (6); },
      { { Tags::cvva, 6 } }, [] (auto& i) { i.piano[3] = 6; } },
    { "octave takes the byte as given", cubase, 31, [] (auto& v) { v.setOcValue (4); },
      { { Tags::ocva, 4 } }, [] (auto& i) { i.piano[1] = 4; } },
    { "transposition takes the index", userDefined, 31, [] (auto& v) { v.setTranValue (0); },
      { { Tags::tranva, 0 } }, [] (auto& i) { i.piano[2] = 4; } },
    { "transposition +8", cubase, 31, [] (auto& v) { v.setTranValue (12); },
      { { Tags::tranva, 12 } }, [] (auto& i) { i.piano[2] = 16; } },
    { "sustain when released", cubase, 32, [] (auto& v) { v.setSusValue (1); },
      { { Tags::susva, 1 } }, [] (auto& i) { i.pedals[0][3] = 127; i.pedals[0][4] = 0; } },
    { "sustain back to when stepped", cubase, 32, [] (auto& v) { v.setSusValue (1); v.setSusValue (0); },
      { { Tags::susva, 0 } }, noChange },
    { "pitch wheel return off", cubase, 34, [] (auto& v) { v.setRetoxValue (0); },
      { { Tags::othva, 0 } }, [] (auto& i) { i.pedals[2][3] = 0; } },
    { "knob direction in Logic reaches the map only", logic, 17, [] (auto& v) { v.setCwValue (1); },
      { { Tags::cwva, 1 } }, noChange },
    { "knob direction in User Defined", userDefined, 17, [] (auto& v) { v.setCwValue (1); },
      { { Tags::cwva, 1 } }, [] (auto& i) { i.ud[17][3] = 0x80; i.ud[17][4] = 0x00; } },
    { "direction of control 19 in User Defined", userDefined, 19, [] (auto& v) { v.setCwValue (1); },
      { { Tags::cwva, 1 } }, [] (auto& i) { i.ud[19][3] = 0x80; i.ud[19][4] = 0x00; } },
    // The option setter, by control.
    { "option of the piano is its transposition", cubase, 31, [] (auto& v) { v.setOthboxValue (2); },
      { { Tags::tranva, 2 } }, [] (auto& i) { i.piano[2] = 6; } },
    { "option of the sustain pedal", cubase, 32, [] (auto& v) { v.setOthboxValue (1); },
      { { Tags::susva, 1 } }, [] (auto& i) { i.pedals[0][3] = 127; i.pedals[0][4] = 0; } },
    { "option On of the pitch wheel keeps it returning", cubase, 34, [] (auto& v) { v.setOthboxValue (0); },
      { { Tags::othva, 1 } }, noChange },
    { "option On of the modulation wheel", cubase, 35, [] (auto& v) { v.setOthboxValue (0); },
      { { Tags::othva, 1 } }, [] (auto& i) { i.pedals[3][3] = 1; } },
    { "option Off of the pitch wheel", cubase, 34, [] (auto& v) { v.setOthboxValue (1); },
      { { Tags::othva, 0 } }, [] (auto& i) { i.pedals[2][3] = 0; } },
    { "fader Instant", logic, 20, [] (auto& v) { v.setOthboxValue (0); },
      { { Tags::fadopva, 0 } }, [] (auto& i) { i.flags |= 0x20; } },
    { "fader back to Gradual", logic, 20, [] (auto& v) { v.setOthboxValue (0); v.setOthboxValue (1); },
      { { Tags::fadopva, 1 } }, noChange },
    { "button toggle On in User Defined", userDefined, 6, [] (auto& v) { v.setOthboxValue (0); },
      { { Tags::btntogg, 0, true } }, [] (auto& i) { i.flags |= 0x40; } },
    { "button toggle in Cubase changes nothing", cubase, 6, [] (auto& v) { v.setOthboxValue (0); },
      {}, noChange },
    { "knob option in User Defined is its direction", userDefined, 17, [] (auto& v) { v.setOthboxValue (1); },
      { { Tags::cwva, 1 } }, [] (auto& i) { i.ud[17][3] = 0x80; i.ud[17][4] = 0x00; } },
    { "knob option in Cubase changes nothing", cubase, 17, [] (auto& v) { v.setOthboxValue (1); },
      {}, noChange },
};

// Builds the expected property set from every property of `before`, then overrides it with the
// written entries whose onMap matches. Map entries are therefore ignored when a node is checked,
// and node entries when the map is checked.
void expectOnlyWritten (const juce::ValueTree& before, const juce::ValueTree& after,
                        const std::vector<Written>& written, bool onMap, const char* what)
{
    juce::NamedValueSet expected;
    for (int i = 0; i < before.getNumProperties(); ++i)
        expected.set (before.getPropertyName (i), before.getProperty (before.getPropertyName (i)));
    for (auto& w : written)
        if (w.onMap == onMap)
            expected.set (w.property, w.value);

    // Comparing counts catches a property the setter added without listing it. A listed property
    // that was absent before also raises the expected count by one, so it must appear.
    EXPECT_EQ (after.getNumProperties(), expected.size()) << what;
    // Values are compared as text, so an int 60 in the table matches a stored 60 whether the tree
    // holds it as a number or a string.
    for (auto& [name, value] : expected)
        EXPECT_EQ (after.getProperty (name).toString(), value.toString()) << what << ": " << name.toString();
}
} // namespace

// Walks every row of the table, each inside its own store restore.
TEST (MappableButton, SettersWriteTheMapAndTheDeviceImage)
{
    for (auto& c : setterCases)
    {
        // Each row gets its own restore, so one row's writes never become the next row's baseline.
        ScopedStoreRestore restore;
        auto& store = ScopedStoreRestore::store();
        // The mode is set first because getCurrentMap, and so the node, follow the current mode.
        store.setCtMode (c.mode);
        auto map = store.getCurrentMap();
        auto node = map.getControlById (c.cid);

        MappableButton view;
        // The view's kind is derived from the control id before binding, in the same order for
        // every row.
        view.setType (Defa::kindForCid (c.cid));
        view.setMapping (node);

        // Snapshots are taken after setMapping, so anything binding itself writes is part of the
        // baseline and not charged to the setter.
        const auto nodeBefore = node.createCopy();
        const auto mapBefore = map.getState().createCopy();
        // The expected image is the current image plus the row's edit. An empty difference then
        // needs both: every listed byte changed, and no other byte touched.
        auto expectedImage = DeviceImage::now();
        c.imageChange (expectedImage);

        // Only this call runs between the snapshots and the checks.
        c.call (view);

        EXPECT_EQ (DeviceImage::now().differencesFrom (expectedImage), "") << c.what;
        // The node is checked against the written entries that are not onMap, and the map state
        // against the entries that are.
        expectOnlyWritten (nodeBefore, node, c.written, false, c.what);
        expectOnlyWritten (mapBefore, map.getState(), c.written, true, c.what);
    }
}

// Checks that a bound view reads its node's current values and writes only to the node it is bound
// to.
TEST (MappableButton, BindingFollowsTheNode)
{
    ScopedStoreRestore restore;
    auto& store = ScopedStoreRestore::store();
    store.setCtMode (CtMode::cubase);
    auto map = store.getCurrentMap();

    MappableButton view;
    // An unbound view reports -1 for both its control id and its kind.
    EXPECT_EQ (view.getCid(), -1);
    EXPECT_EQ (view.getType().getType(), -1);
    EXPECT_EQ (view.getMsgType(), 9); // an unbound "type" holds 0, which reads as a note

    view.setMapping (map.getControlById (34));
    EXPECT_EQ (view.getCid(), 34);
    EXPECT_EQ (view.getMsgType(), 14);
    map.getControlById (34).setProperty (Tags::type, "program", nullptr);
    // The view reads the node on each call: changing the property behind its back changes what
    // getMsgType returns, without rebinding.
    EXPECT_EQ (view.getMsgType(), 12);

    // Rebinding to another mode's node leaves the old node alone.
    store.setCtMode (CtMode::logic);
    // `map` still refers to the Cubase map, so the write through the Logic node can be told apart
    // from it below.
    auto logicNode = store.getCurrentMap().getControlById (34);
    view.setMapping (logicNode);
    view.setMsgType (9);
    EXPECT_EQ (logicNode.getProperty (Tags::type).toString(), "note");
    EXPECT_EQ (map.getControlById (34).getProperty (Tags::type).toString(), "program");

    // The piano's value stays unbound: it never reaches the node.
    MappableButton pianoView;
    // Control 31 is the piano, whose value the view keeps to itself.
    auto pianoNode = store.getCurrentMap().getControlById (31);
    pianoView.setMapping (pianoNode);
    pianoView.setValue (77);
    // The node's value still reads 0 after setValue (77).
    EXPECT_EQ ((int) pianoNode.getProperty (Tags::value), 0);
}

// A view bound to what getControlById returns for 40 reports control id 0, not the unbound -1 of
// the test above.
TEST (MappableButton, AViewWithoutANodeReadsEmptyAndWritesNothing)
{
    ScopedStoreRestore restore;
    ScopedStoreRestore::store().setCtMode (CtMode::userDefined);
    // The image is snapshotted before any setter runs, so the final comparison covers all six
    // calls together.
    const auto image = DeviceImage::now();

    MappableButton view;
    view.setType (CtKind::button);
    view.setMapping (ScopedStoreRestore::store().getCurrentMap().getControlById (40));
    EXPECT_EQ (view.getCid(), 0);

    view.setValue (5);
    view.setChan (7);
    view.setMsgType (11);
    view.setCwValue (1);
    view.setSusValue (1);
    view.setRetoxValue (1);
    EXPECT_EQ (DeviceImage::now().differencesFrom (image), "");
    // The message type still reads 9, the value an empty type reads as, so setMsgType (11) stored
    // nothing.
    EXPECT_EQ (view.getMsgType(), 9);
}
