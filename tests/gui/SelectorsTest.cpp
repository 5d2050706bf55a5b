/*
 * Tests the four attribute selectors and the mode selector outside the editor. A Host builds them
 * the way the editor does, and selecting a control binds a fresh MappableButton to that control's
 * node in the current map, then refreshes the boxes from it. Table-driven cases check what is
 * shown with factory values (enabled state, labels, item counts, chosen texts) and what one choice
 * writes into the map's nodes and the device image. Every test that touches the shared store first
 * creates a ScopedStoreRestore, so the store is put back after the Host is gone. The Host counts
 * change callbacks, which shows that refreshing never reports a change.
 */
#include "AttributeSelectors.h"
#include "CtModeComboBox.h"
#include "ScopedStoreRestore.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
// Short aliases for the mode numbers keep the case tables below on one line each.
constexpr int nuendo = CtMode::nuendo, cubase = CtMode::cubase, logic = CtMode::logic, proTools = CtMode::proTools,
              userDefined = CtMode::userDefined, reason = CtMode::reason;

// Hosts the selectors as the editor does: the mode selector, the four attribute selectors as
// direct children, choices forwarded with the selected view.
struct Host : juce::Component, juce::ComboBox::Listener
{
    // Declared before selectors on purpose: members are built in declaration order, and selectors
    // takes this box by reference in its initializer.
    CtModeComboBox modeBox;
    AttributeSelectors selectors { modeBox };
    // The selected control's view. When it is null, comboBoxChanged passes a null view on, which
    // AChoiceWithoutASelectedControlDoesNothing relies on.
    std::unique_ptr<MappableButton> view;
    // Counts every change callback the host receives, from any box it listens to.
    int notifications = 0;

    Host()
    {
        addAndMakeVisible (modeBox);
        // The host is both the parent of the boxes, which StartEmptyAndEnabledWithTheirLabels
        // checks, and the receiver of their change callbacks.
        selectors.addTo (*this, *this);
        // The size must be set before layOut, which places the boxes from this height. At 473 the
        // message box lands at (555, 388, 200, 22).
        setSize (979, 473);
        selectors.layOut (getHeight());
    }

    // Every callback is counted, but only the four attribute selectors forward the choice,
    // together with the current view.
    void comboBoxChanged (juce::ComboBox* box) override
    {
        ++notifications;
        if (selectors.isAttributeSelector (box))
            selectors.attributeChosen (*box, view.get());
    }

    // Clicks the view of a control in the current map.
    MappableButton& select (int cid)
    {
        // Each select replaces the previous view with a new one, so no earlier binding is left
        // behind.
        view = std::make_unique<MappableButton>();
        view->setType (Defa::kindForCid (cid));
        view->setMapping (Vantry::getInstance()->getCurrentMap().getControlById (cid));
        // The refresh alone fills the boxes. RefreshingNeverWritesAnything expects it to leave
        // notifications at 0.
        selectors.updAttrBoxesWith (*view);
        return *view;
    }

    // The order is type, channel, message, option. It matches Shown::counts and Shown::texts, and
    // the indices in Chosen::box.
    std::array<MapComboBox*, 4> boxes() { return { &selectors.typeBox, &selectors.chanBox, &selectors.msgBox, &selectors.othBox }; }
};

// What the selectors must show for one control in one mode, with that mode's factory values.
struct Shown
{
    const char* what;
    int mode, cid;
    // Five characters, one per selector. For example, "11110" for the piano means every attribute
    // box is on and the mode selector is off.
    const char* enabled; // type, channel, message, option, mode selector: '1' on, '0' off
    const char* labels[3]; // type, message, option
    // Item count of each attribute box, for example 7 curves, 16 channels, 13 octaves and 13
    // transpositions for the piano. A count of 0 means an empty list, as for the Pro Tools knob's
    // message box.
    int counts[4];
    const char* texts[4]; // the chosen item of each selector; "" when none is
};

// Factory values throughout.
const Shown shownCases[] = {
    { "piano", cubase, 31, "11110", { "Velocity Curve", "Octave", "Trans" }, { 7, 16, 13, 13 }, { "Curve 1", "1", "0", "0" } },
    { "piano in Pro Tools", proTools, 31, "11110", { "Velocity Curve", "Octave", "Trans" }, { 7, 16, 13, 13 }, { "Curve 1", "1", "0", "0" } },
    { "sustain pedal", cubase, 32, "01110", { "Msg Type", "Message", "Sustain" }, { 4, 16, 128, 2 },
      { "2) CC", "1", "64) Hold Pedal #1*(GM)", "when stepped" } },
    { "expression pedal", userDefined, 33, "01100", { "Msg Type", "Message", "Sustain" }, { 4, 16, 128, 2 },
      { "2) CC", "1", "11) Expression*(GM)", "" } },
    { "pitch wheel", cubase, 34, "01010", { "Msg Type", "Message", "Return To Center" }, { 4, 16, 128, 2 },
      { "4) Pitch Bend", "1", "1) --", "On" } },
    { "modulation wheel", proTools, 35, "01110", { "Msg Type", "Message", "Return To 0" }, { 4, 16, 128, 2 },
      { "2) CC", "1", "1) Modulation(GM)", "Off" } },
    { "knob in Cubase", cubase, 17, "00001", { "Msg Type", "Message", "Clockwise" }, { 4, 16, 128, 2 },
      { "2) CC", "1", "16) Gp Control #1", "" } },
    { "knob in User Defined", userDefined, 17, "11101", { "Msg Type", "Message", "Clockwise" }, { 4, 16, 128, 2 },
      { "2) CC", "1", "16) Gp Control #1", "Yes" } },
    { "knob in Pro Tools", proTools, 17, "00001", { "Msg Type", "Message", "Clockwise" }, { 4, 16, 0, 2 },
      { "", "", "", "" } },
    { "fader in Logic", logic, 20, "00011", { "Msg Type", "Message", "Operating Mode" }, { 4, 16, 128, 2 },
      { "4) Pitch Bend", "1", "", "Gradual" } }, // the map's -1: no number
    { "fader in User Defined", userDefined, 20, "10111", { "Msg Type", "Message", "Operating Mode" }, { 4, 16, 128, 2 },
      { "4) Pitch Bend", "1", "", "Gradual" } },
    { "fader in Pro Tools", proTools, 20, "00011", { "Msg Type", "Message", "Operating Mode" }, { 4, 16, 0, 2 },
      { "", "", "", "Gradual" } },
    { "button in Cubase", cubase, 6, "00001", { "Msg Type", "Message", "Toggle" }, { 4, 16, 128, 2 },
      { "1) Note", "1", "94) Play", "" } },
    { "button in Nuendo", nuendo, 3, "00001", { "Msg Type", "Message", "Toggle" }, { 4, 16, 128, 2 },
      { "1) Note", "1", "93) Stop", "" } },
    { "button in Logic", logic, 6, "00001", { "Msg Type", "Message", "Toggle" }, { 4, 16, 128, 2 },
      { "1) Note", "1", "93) Stop", "" } },
    { "button in Reason", reason, 6, "00001", { "Msg Type", "Message", "Toggle" }, { 4, 16, 128, 2 },
      { "1) Note", "1", "93) Stop", "" } },
    { "button in Pro Tools: its HUI function", proTools, 6, "00001", { "Msg Type", "Message", "Toggle" }, { 4, 16, 50, 2 },
      { "", "", "6) Vol.7", "" } },
    { "button in User Defined", userDefined, 6, "11111", { "Msg Type", "Message", "Toggle" }, { 4, 16, 128, 2 },
      { "1) Note", "1", "94) A#(6)", "Off" } },
    { "button 18 in User Defined", userDefined, 18, "01111", { "Msg Type", "Message", "Toggle" }, { 4, 16, 128, 2 },
      { "3) Program", "1", "0) --", "Off" } },
    { "button 19 in User Defined", userDefined, 19, "01111", { "Msg Type", "Message", "Toggle" }, { 4, 16, 128, 2 },
      { "2) CC", "1", "60) --", "Off" } },
};

// One choice a user makes in one box, with the map properties and image bytes it must change and
// nothing else.
struct Chosen
{
    const char* what;
    int mode, cid;
    // Indexes into Host::boxes().
    int box;    // 0 type, 1 channel, 2 message, 3 option
    // The combo item id to select. Ids can run one above the stored value: "sustain controller"
    // picks item 8 and writes value 7.
    int itemId;
    // These are expected on the control's node, except btntogg, which is expected on the map node.
    std::vector<std::pair<juce::Identifier, juce::var>> written; // node properties; btntogg is the map's
    // Applied to a snapshot taken before the choice, to form the image expected after it.
    std::function<void (DeviceImage&)> imageChange;
};

// The worked bytes follow from the items. Channel item 16 on a note status gives 0x90 | 15 = 0x9F.
// Octave item 13 (index 12) gives ocva 16, and the piano byte is index plus 4, so 16. The fader's
// "Instant" sets flag bit 0x20, and the button toggle "On" sets 0x40.
const Chosen choices[] = {
    { "velocity curve", cubase, 31, 0, 3, { { Tags::cvva, 2 } }, [] (auto& i) { i.piano[3] = 2; } },
    { "piano channel 16 writes 16", cubase, 31, 1, 16, { { Tags::chan, 16 } }, [] (auto& i) { i.piano[0] = 0x9F; } },
    { "octave +8", cubase, 31, 2, 13, { { Tags::ocva, 16 } }, [] (auto& i) { i.piano[1] = 16; } },
    { "transposition -4", proTools, 31, 3, 1, { { Tags::tranva, 0 } }, [] (auto& i) { i.piano[2] = 4; } },
    { "sustain when released", cubase, 32, 3, 2, { { Tags::susva, 1 } },
      [] (auto& i) { i.pedals[0][3] = 127; i.pedals[0][4] = 0; } },
    { "sustain controller", cubase, 32, 2, 8, { { Tags::value, 7 } }, [] (auto& i) { i.pedals[0][2] = 7; } },
    { "expression channel", logic, 33, 1, 2, { { Tags::chan, 2 } }, [] (auto& i) { i.pedals[1][1] = 0xB1; } },
    { "pitch wheel return Off", cubase, 34, 3, 2, { { Tags::othva, 0 } }, [] (auto& i) { i.pedals[2][3] = 0; } },
    { "modulation wheel return On", cubase, 35, 3, 1, { { Tags::othva, 1 } }, [] (auto& i) { i.pedals[3][3] = 1; } },
    { "fader Instant", cubase, 20, 3, 1, { { Tags::fadopva, 0 } }, [] (auto& i) { i.flags |= 0x20; } },
    { "fader value in User Defined", userDefined, 20, 2, 6, { { Tags::value, 5 } }, [] (auto& i) { i.ud[20][2] = 5; } },
    { "knob type in User Defined", userDefined, 17, 0, 1, { { Tags::type, "note" } },
      [] (auto& i) { i.ud[17][0] = 0x09; i.ud[17][1] = 0x90; } },
    { "button channel in User Defined", userDefined, 6, 1, 16, { { Tags::chan, 16 } }, [] (auto& i) { i.ud[6][1] = 0x9F; } },
    { "button note in User Defined", userDefined, 6, 2, 61, { { Tags::value, 60 } }, [] (auto& i) { i.ud[6][2] = 60; } },
    { "button toggle On in User Defined", userDefined, 6, 3, 1, { { Tags::btntogg, 0 } }, [] (auto& i) { i.flags |= 0x40; } },
};

// Lists each property as "name=value" in the tree's own order. Comparing these strings makes a
// failure readable and also catches a changed order.
juce::String propertiesOf (const juce::ValueTree& t)
{
    juce::StringArray out;
    for (int i = 0; i < t.getNumProperties(); ++i)
        out.add (t.getPropertyName (i).toString() + "=" + t.getProperty (t.getPropertyName (i)).toString());
    return out.joinIntoString (" ");
}

// Every property of every control of the current map, and of the map itself.
juce::String mapText()
{
    // The map node itself carries properties too (such as btntogg), so they are included ahead of
    // the controls.
    auto map = Vantry::getInstance()->getCurrentMap().getState();
    juce::String text = propertiesOf (map);
    for (auto control : map.getChildWithName (Tags::controls))
        text << "\n" << propertiesOf (control);
    return text;
}
} // namespace

// Before any control is selected, the boxes are empty yet enabled and never take keyboard focus.
// The option label starts as "Clockwise".
TEST (Selectors, StartEmptyAndEnabledWithTheirLabels)
{
    ScopedStoreRestore restore;
    Host host;
    for (auto* box : host.boxes())
    {
        EXPECT_EQ (box->getNumItems(), 0);
        EXPECT_TRUE (box->isEnabled());
        EXPECT_FALSE (box->getWantsKeyboardFocus());
        EXPECT_EQ (box->getParentComponent(), &host);
    }
    EXPECT_EQ (host.selectors.typeLabel.getText(), "Msg Type");
    EXPECT_EQ (host.selectors.chanLabel.getText(), "Channel");
    EXPECT_EQ (host.selectors.msgLabel.getText(), "Message");
    EXPECT_EQ (host.selectors.othLabel.getText(), "Clockwise");
    EXPECT_EQ (host.selectors.msgBox.getBounds(), juce::Rectangle<int> (555, 388, 200, 22));
    EXPECT_EQ (host.selectors.othLabel.getBounds(), juce::Rectangle<int> (785, 368, 110, 22));
}

// Each case gets its own restore and Host, so one case's mode or edits cannot carry into the next.
TEST (Selectors, ShowTheSelectedControl)
{
    for (auto& c : shownCases)
    {
        ScopedStoreRestore restore;
        // The mode is set before the Host is built, so the mode box is created with this case's
        // mode selected.
        Vantry::getInstance()->setCtMode (c.mode);
        Host host;
        host.select (c.cid);
        auto& s = host.selectors;

        const juce::Component* enabled[] = { &s.typeBox, &s.chanBox, &s.msgBox, &s.othBox, &host.modeBox };
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (enabled[k]->isEnabled(), c.enabled[k] == '1') << c.what << ", selector " << k;

        EXPECT_EQ (s.typeLabel.getText(), c.labels[0]) << c.what;
        EXPECT_EQ (s.chanLabel.getText(), "Channel") << c.what;
        EXPECT_EQ (s.msgLabel.getText(), c.labels[1]) << c.what;
        EXPECT_EQ (s.othLabel.getText(), c.labels[2]) << c.what;

        const auto boxes = host.boxes();
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (boxes[(size_t) k]->getNumItems(), c.counts[k]) << c.what << ", selector " << k;
            EXPECT_EQ (boxes[(size_t) k]->getText(), c.texts[k]) << c.what << ", selector " << k;
        }
        // Showing a control must raise no change callback, or showing it could write to the map.
        EXPECT_EQ (host.notifications, 0) << c.what;
    }
}

// These are spot checks of the item texts and of the list that maps an item index to the stored
// value.
TEST (Selectors, ItemListsAndValues)
{
    ScopedStoreRestore restore;
    Vantry::getInstance()->setCtMode (CtMode::userDefined);
    Host host;
    auto& s = host.selectors;

    host.select (34);
    EXPECT_EQ (s.typeBox.getItemText (3), "4) Pitch Bend");
    EXPECT_EQ (s.msgBox.getItemText (69), "69) --");
    EXPECT_EQ (s.msgBox.get_values()[69], 69);

    host.select (32);
    EXPECT_EQ (s.msgBox.getItemText (7), "7) Volume*(GM)");
    EXPECT_EQ (s.othBox.getItemText (1), "when released");

    host.select (31);
    EXPECT_EQ (s.typeBox.getItemText (6), "Curve 7");
    EXPECT_EQ (s.msgBox.getItemText (0), "-4");
    EXPECT_EQ (s.msgBox.getItemText (12), "+8");
    EXPECT_EQ (s.othBox.getItemText (5), "+1");
    // The octave list has no value list, so getMappedValue falls back to 0 whatever is selected.
    EXPECT_TRUE (s.msgBox.get_values().isEmpty()); // the octave list stands for no stored value
    EXPECT_EQ (s.msgBox.getMappedValue(), 0);

    host.select (6);
    EXPECT_EQ (s.chanBox.getItemText (15), "16");
    EXPECT_EQ (s.chanBox.getItemId (15), 16);
    EXPECT_EQ (s.msgBox.getItemText (60), "60)  C(4)");
    EXPECT_EQ (s.msgBox.getMappedValue(), 94);

    Vantry::getInstance()->setCtMode (CtMode::proTools);
    host.select (6);
    EXPECT_EQ (s.msgBox.getItemText (19), "19) REC.1");
    EXPECT_EQ (s.msgBox.get_values()[49], 49);
    // In Pro Tools, button 6's message list holds HUI functions, and its factory value equals its
    // own id, 6.
    EXPECT_EQ (s.msgBox.getMappedValue(), 6); // the button's own id, its factory HUI function
}

// For every mode, selecting a spread of controls (buttons, knobs, fader, piano, pedals, wheels)
// must leave both the map text and the device image byte for byte unchanged.
TEST (Selectors, RefreshingNeverWritesAnything)
{
    ScopedStoreRestore restore;
    for (int mode = 0; mode < CtMode::numSelectable; ++mode)
    {
        Vantry::getInstance()->setCtMode (mode);
        const auto map = mapText();
        const auto image = DeviceImage::now();
        Host host;
        for (int cid : { 1, 6, 16, 17, 18, 19, 20, 31, 32, 33, 34, 35 })
            host.select (cid);
        EXPECT_EQ (host.notifications, 0) << mode;
        EXPECT_EQ (mapText(), map) << mode;
        EXPECT_EQ (DeviceImage::now().differencesFrom (image), "") << mode;
    }
}

// The expected state is built from copies taken before the choice, so exactly the listed
// properties and bytes may differ afterwards.
TEST (Selectors, EachChoiceWritesMapAndImage)
{
    for (auto& c : choices)
    {
        ScopedStoreRestore restore;
        Vantry::getInstance()->setCtMode (c.mode);
        Host host;
        host.select (c.cid);
        auto map = Vantry::getInstance()->getCurrentMap();
        auto node = map.getControlById (c.cid);
        const auto nodeBefore = node.createCopy();
        const auto mapBefore = map.getState().createCopy();
        auto expectedImage = DeviceImage::now();
        c.imageChange (expectedImage);

        auto* box = host.boxes()[(size_t) c.box];
        ASSERT_TRUE (box->isEnabled()) << c.what;
        // A synchronous notification makes the write finish before the checks below.
        box->setSelectedId (c.itemId, juce::sendNotificationSync);
        // Exactly one callback shows that writing the choice does not change another box in turn.
        ASSERT_EQ (host.notifications, 1) << c.what;

        EXPECT_EQ (DeviceImage::now().differencesFrom (expectedImage), "") << c.what;
        auto expectedNode = nodeBefore.createCopy();
        auto expectedMap = mapBefore.createCopy();
        for (auto& [property, value] : c.written)
            (property == Tags::btntogg ? expectedMap : expectedNode).setProperty (property, value, nullptr);
        EXPECT_EQ (propertiesOf (node), propertiesOf (expectedNode)) << c.what;
        EXPECT_EQ (propertiesOf (map.getState()), propertiesOf (expectedMap)) << c.what;

        // A refresh shows what was chosen.
        host.selectors.updAttrBoxesWith (*host.view);
        EXPECT_EQ (box->getSelectedId(), c.itemId) << c.what;
    }
}

TEST (Selectors, TypeChangeRefillsTheMessageList)
{
    ScopedStoreRestore restore;
    Vantry::getInstance()->setCtMode (CtMode::userDefined);
    Host host;
    auto& s = host.selectors;
    host.select (6);
    // Toggle is set to On first, so that the check below shows the type change left the option box
    // alone.
    s.othBox.setSelectedId (1, juce::sendNotificationSync); // toggle On
    ASSERT_EQ (s.msgBox.getItemText (7), "7)  G(-1)");

    // Item id 2 is CC. It rewrites ud[6] to 0x0B and to status 0xB0, which keeps channel 1, and it
    // refills the message list with 128 controller names.
    s.typeBox.setSelectedId (2, juce::sendNotificationSync); // 2) CC

    auto node = Vantry::getInstance()->getCurrentMap().getControlById (6);
    EXPECT_EQ (node.getProperty (Tags::type).toString(), "cc");
    EXPECT_EQ (ud[6][0], 0x0B);
    EXPECT_EQ (ud[6][1], 0xB0);
    EXPECT_EQ (s.msgBox.getNumItems(), 128);
    EXPECT_EQ (s.msgBox.getItemText (7), "7) Volume*(GM)");
    // Only the names change: the stored number 94, a note name before, is now shown as a
    // controller name.
    EXPECT_EQ (s.msgBox.getText(), "94) Celeste Depth"); // the value is kept
    // The other selectors keep their state.
    EXPECT_EQ (s.typeBox.getText(), "2) CC");
    EXPECT_EQ (s.chanBox.getText(), "1");
    EXPECT_EQ (s.othBox.getText(), "On");

    // The piano's curve list also rebuilds the octave list, which shows the same setting.
    host.select (31);
    // Curve id 4 on the piano also rebuilds the 13-item octave list, which keeps showing "0".
    s.typeBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (s.msgBox.getNumItems(), 13);
    EXPECT_EQ (s.msgBox.getText(), "0");
}

TEST (Selectors, AChoiceWithoutASelectedControlDoesNothing)
{
    ScopedStoreRestore restore;
    Vantry::getInstance()->setCtMode (CtMode::userDefined);
    Host host;
    host.select (6);
    // The view is removed, so the choices below arrive with no selected control.
    host.view.reset();
    const auto map = mapText();
    const auto image = DeviceImage::now();

    // Each box flips between index 0 and 1, so every box really changes and sends one callback,
    // four in all.
    for (auto* box : host.boxes())
        box->setSelectedItemIndex (box->getSelectedItemIndex() == 1 ? 0 : 1, juce::sendNotificationSync);

    EXPECT_EQ (host.notifications, 4);
    EXPECT_EQ (mapText(), map);
    EXPECT_EQ (DeviceImage::now().differencesFrom (image), "");
}

// The mode box lists eight modes with ids one above their index. Its first selection follows the
// store's current mode.
TEST (Selectors, ModeSelector)
{
    ScopedStoreRestore restore;
    Vantry::getInstance()->setCtMode (CtMode::userDefined);
    CtModeComboBox box;
    const char* const texts[] = { "1) Nuendo (MCP)", "2) Cubase (MCP)", "3) Logic Pro (MCP)", "4) Samplitude (MCP)",
                                  "5) Ableton Live (MCP)", "6) Pro Tools (HUI)", "7) User Defined (MCP)", "8) Reason (MCP)" };
    ASSERT_EQ (box.getNumItems(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (box.getItemText (i), texts[i]);
        EXPECT_EQ (box.getItemId (i), i + 1);
    }
    EXPECT_EQ (box.getSelectedItemIndex(), CtMode::userDefined);
    EXPECT_EQ (box.getSelectedMode().getType(), CtMode::userDefined);
    // Changing the selection without a notification must leave the store's mode as it was.
    // Switching the mode is the editor's job.
    box.setSelectedItemIndex (5, juce::dontSendNotification);
    EXPECT_EQ (box.getSelectedMode().getType(), CtMode::proTools);
    EXPECT_EQ (Vantry::getInstance()->getCurrentCtMode().getType(), CtMode::userDefined); // choosing is the editor's
}

// getMappedValue looks up the selected index in the value list, and gives 0 when the list is empty
// or too short. With values {10, 20}, index 1 gives 20.
TEST (Selectors, MappedValueOutsideTheValues)
{
    MapComboBox box;
    EXPECT_EQ (box.getMappedValue(), 0);
    box.addItem ("a", 1);
    box.addItem ("b", 2);
    box.setSelectedId (2, juce::dontSendNotification);
    EXPECT_EQ (box.getMappedValue(), 0);
    box.get_values().addArray ({ 10, 20 });
    EXPECT_EQ (box.getMappedValue(), 20);
}
