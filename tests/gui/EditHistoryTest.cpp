/*
 * Drives a fresh editor through each kind of edit with clicks, selector choices and shortcut keys,
 * and checks that undo and redo put back the maps, the device image and the selector texts. The
 * EditHistory fixture snapshots those three into a State, and each test compares the snapshots
 * taken before and after an edit with those taken after Cmd-Z, Cmd-Shift-Z or Cmd-Y. Save and Load
 * go through scripted dialogs that are handed the same scratch file, queued before the button is
 * clicked. Further tests check that mode switches, saves and sends add no step, that only the last
 * hundred steps are kept, the title's unsaved mark, and a once-only note about maps that could not
 * be restored.
 */
#include "DeviceImageCopy.h"
#include "EditorFixture.h"
#include "MainApp.h"
#include "VantryImpl.h"

#include <gtest/gtest.h>

// Undo and redo over every kind of edit, the mark of unsaved edits, and the note about maps
// of the last run that could not be restored.
namespace
{
struct EditHistory : EditorFixture
{
    // One file serves both save and load, so a load reads back whatever the last save wrote.
    juce::TemporaryFile scratch { ".velmo" };

    // Everything an undo must put back: the maps, the device image and what the selectors show.
    struct State
    {
        juce::String maps;
        DeviceImageCopy image;
        juce::String selectors;
    };

    // Each map is serialised to XML text, and the four selector texts are joined with "|", so one
    // string comparison covers every box.
    State state()
    {
        juce::String maps;
        for (auto map : store().getMaps())
            maps << map.createXml()->toString();
        auto& b = editor->getAttributeSelectors();
        return { maps, DeviceImageCopy::now(),
                 b.typeBox.getText() + "|" + b.chanBox.getText() + "|" + b.msgBox.getText() + "|" + b.othBox.getText() };
    }

    void expectState (const State& expected, const char* when)
    {
        // Labels any failure below with the step that was being checked, such as "undo" or "redo
        // with Y".
        SCOPED_TRACE (when);
        const auto now = state();
        EXPECT_EQ (now.maps, expected.maps);
        EXPECT_TRUE (now.image == expected.image);
        EXPECT_EQ (now.selectors, expected.selectors);
    }

    // Selector item IDs are mode + 1, because JUCE reserves ID 0 for no selection. The synchronous
    // notification switches the store before the call returns.
    void chooseMode (int mode) { editor->getModeSelector().setSelectedId (mode + 1, juce::sendNotificationSync); }
    void select (int cid) { click (view (cid)); }
    // A synchronous notification, so the edit reaches the store before the next state() snapshot
    // is taken.
    static void choose (juce::ComboBox& box, int index) { box.setSelectedItemIndex (index, juce::sendNotificationSync); }
    AttributeSelectors& boxes() { return editor->getAttributeSelectors(); }
    int currentMode() { return store().getCurrentCtMode().getType(); }

    void key (const juce::KeyPress& k) { pressKey (*editor, k); }
    // JUCE's commandModifier is Cmd on macOS and Ctrl elsewhere. Redo has two shortcuts, Shift
    // plus this key and Cmd-Y, and each is tested.
    void undoKey() { key (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)); }
    void redoKey() { key (juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)); }
    void redoKeyY() { key (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0)); }

    void save()
    {
        // The file must be queued before the click, because the click asks the scripted dialogs
        // for it.
        dialogs->filesToSave.push_back (scratch.getFile());
        click (*editor->getCommandButton ("Save File"));
    }
    void load()
    {
        dialogs->filesToOpen.push_back (scratch.getFile());
        click (*editor->getCommandButton ("Load File"));
    }
};
} // namespace

TEST_F (EditHistory, EachKindOfEditIsOneStepThatUndoTakesBackAndRedoMakesAgain)
{
    const struct
    {
        const char* what;
        // setUp brings the editor to where the edit applies and may make edits of its own. edit is
        // the single step under test.
        std::function<void (EditHistory&)> setUp, edit;
    } cases[] = {
        { "message type of a button",
          [] (EditHistory& t) { t.chooseMode (CtMode::userDefined); t.select (5); },
          [] (EditHistory& t) { choose (t.boxes().typeBox, 1); } },
        { "channel of the sustain pedal",
          [] (EditHistory& t) { t.select (32); },
          [] (EditHistory& t) { choose (t.boxes().chanBox, 9); } },
        { "a name in the message selector",
          [] (EditHistory& t) { t.chooseMode (CtMode::userDefined); t.select (5); },
          [] (EditHistory& t) { choose (t.boxes().msgBox, 40); } },
        { "the keys' octave",
          [] (EditHistory& t) { t.select (31); },
          [] (EditHistory& t) { choose (t.boxes().msgBox, 8); } },
        { "the buttons' toggle",
          [] (EditHistory& t) { t.chooseMode (CtMode::userDefined); t.select (5); },
          [] (EditHistory& t) { choose (t.boxes().othBox, t.boxes().othBox.getSelectedItemIndex() == 0 ? 1 : 0); } },
        { "the fader's operating mode",
          [] (EditHistory& t) { t.select (20); },
          [] (EditHistory& t) { choose (t.boxes().othBox, t.boxes().othBox.getSelectedItemIndex() == 0 ? 1 : 0); } },
        { "R after edits",
          [] (EditHistory& t)
          {
              // Two edits first, so that the R key has changed maps to act on.
              t.select (32);
              choose (t.boxes().chanBox, 5);
              t.select (31);
              choose (t.boxes().typeBox, 3);
          },
          [] (EditHistory& t) { t.key (juce::KeyPress ('r')); } },
        { "R after edits in User Defined",
          [] (EditHistory& t)
          {
              t.chooseMode (CtMode::userDefined);
              t.select (5);
              choose (t.boxes().typeBox, 1);
              choose (t.boxes().chanBox, 7);
              choose (t.boxes().othBox, t.boxes().othBox.getSelectedItemIndex() == 0 ? 1 : 0);
          },
          [] (EditHistory& t) { t.key (juce::KeyPress ('r')); } },
        { "Load File of another mode",
          [] (EditHistory& t)
          {
              // A Logic map is saved, then the editor moves to Cubase, so the load has to change
              // both the maps and the mode in one step.
              t.chooseMode (CtMode::logic);
              t.select (32);
              choose (t.boxes().chanBox, 4);
              t.save();
              t.key (juce::KeyPress ('r'));
              t.chooseMode (CtMode::cubase);
          },
          [] (EditHistory& t) { t.load(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from a fresh store and editor, so history left by earlier cases cannot
        // leak in. The editor goes first, before the store it watches is reset.
        editor.reset();
        resetStoreToStartState();
        editor = std::make_unique<ContentComponent>();
        c.setUp (*this);

        const auto before = state();
        c.edit (*this);
        const auto after = state();
        const int editedMode = currentMode();
        // Guards against a case whose edit changed nothing, which would let the undo checks pass
        // without proving anything.
        ASSERT_NE (after.maps + after.selectors, before.maps + before.selectors) << "the edit changed nothing";

        undoKey();
        expectState (before, "undo");
        // Undo keeps the mode the edit left, both in the store and in the selector, whose index
        // equals the mode number.
        EXPECT_EQ (currentMode(), editedMode);
        EXPECT_EQ (editor->getModeSelector().getSelectedItemIndex(), editedMode);
        redoKey();
        expectState (after, "redo");
        // An undo and then Cmd-Y. Since the case made one step, nothing is left to redo
        // afterwards.
        undoKey();
        redoKeyY();
        expectState (after, "redo with Y");
        EXPECT_FALSE (store().canRedo());
    }
}

TEST_F (EditHistory, EditsInTwoModesAreUndoneInTurnEachInItsMode)
{
    select (32);
    choose (boxes().chanBox, 2); // Cubase
    const auto cubaseEdited = state();
    chooseMode (CtMode::userDefined);
    choose (boxes().chanBox, 6); // the sustain pedal again, in User Defined
    chooseMode (CtMode::logic);  // switching is no edit

    // The first undo returns to User Defined, where the latest edit was made, not to the current
    // Logic.
    undoKey();
    EXPECT_EQ (currentMode(), (int) CtMode::userDefined);
    EXPECT_EQ (boxes().chanBox.getSelectedItemIndex(), 2); // the pedal's channel, one image for all modes
    undoKey();
    EXPECT_EQ (currentMode(), (int) CtMode::cubase);
    EXPECT_EQ (editor->getModeSelector().getSelectedItemIndex(), (int) CtMode::cubase);
    EXPECT_EQ (boxes().chanBox.getSelectedItemIndex(), 0);
    EXPECT_FALSE (store().canUndo());
    // Undo on an empty history does nothing.
    undoKey(); // nothing left: the mode stays
    EXPECT_EQ (currentMode(), (int) CtMode::cubase);

    redoKey();
    expectState (cubaseEdited, "first redo");
    redoKey();
    EXPECT_EQ (currentMode(), (int) CtMode::userDefined);
    EXPECT_EQ (boxes().chanBox.getSelectedItemIndex(), 6);
    // The Cubase map still holds the first edit's channel, so the later User Defined edit did not
    // write into it.
    EXPECT_EQ ((int) CtMap (store().getImpl().findMode (CtMode (CtMode::cubase))).getControlById (32).getProperty (Tags::chan), 3);
}

TEST_F (EditHistory, SavingSendingAndSwitchingModesAreNoSteps)
{
    // Selecting a control and switching mode before the first edit leave nothing to undo.
    select (32);
    chooseMode (CtMode::logic);
    EXPECT_FALSE (store().canUndo());
    const auto fresh = state();

    choose (boxes().chanBox, 4);
    save();
    click (*editor->getCommandButton ("Send Data"));
    chooseMode (CtMode::nuendo);
    chooseMode (CtMode::logic);

    // One undo takes back the channel choice, which proves that the save, the send and both mode
    // switches added no steps.
    undoKey();
    expectState (fresh, "undo");
    EXPECT_FALSE (store().canUndo());
}

TEST_F (EditHistory, TheHistoryKeepsTheLastHundredSteps)
{
    select (32);
    // Alternating between indices 1 and 2 makes each of the 105 choices a real change. With 100
    // steps kept, edits 6 to 105 can be undone, which leaves edit 5 (i = 4, index 1). The cap of
    // 200 keeps a history that never empties from looping forever.
    for (int i = 0; i < 105; ++i)
        choose (boxes().chanBox, i % 2 == 0 ? 1 : 2);
    int undone = 0;
    while (store().canUndo() && undone < 200)
    {
        undoKey();
        ++undone;
    }
    EXPECT_EQ (undone, 100);
    EXPECT_EQ (boxes().chanBox.getSelectedItemIndex(), 1); // as the fifth edit left it
}

TEST_F (EditHistory, TheTitleIsMarkedWhileTheMapsDifferFromTheLastFileSavedOrLoaded)
{
    // The main window builds an editor of its own, so the fixture's editor is dropped first.
    editor.reset();
    const juce::String title = "Tessel Velmo V1.18";
    MainApp::MainWindow window (title);
    auto& content = *dynamic_cast<ContentComponent*> (window.getContentComponent());
    auto& b = content.getAttributeSelectors();
    EXPECT_EQ (window.getName(), title);

    click (*content.getSurface().getView (32));
    choose (b.chanBox, 3);
    // A leading "*" marks unsaved edits.
    EXPECT_EQ (window.getName(), "*" + title);
    pressKey (content, juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (window.getName(), title); // back where the run started
    pressKey (content, juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (window.getName(), "*" + title);

    dialogs->filesToSave.push_back (scratch.getFile());
    click (*content.getCommandButton ("Save File"));
    EXPECT_EQ (window.getName(), title);

    // Edits in another mode are unsaved work too, though the current map was saved.
    content.getModeSelector().setSelectedId (CtMode::logic + 1, juce::sendNotificationSync);
    choose (b.chanBox, 5);
    content.getModeSelector().setSelectedId (CtMode::cubase + 1, juce::sendNotificationSync);
    EXPECT_EQ (window.getName(), "*" + title);
    pressKey (content, juce::KeyPress ('r'));
    EXPECT_EQ (window.getName(), "*" + title);

    // Loading the saved map gives Cubase what the file holds; Logic's edit is still unsaved.
    pressKey (content, juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)); // the R
    pressKey (content, juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)); // Logic's edit
    // Both edits undone: the maps match the saved file again, so the mark goes away.
    EXPECT_EQ (window.getName(), title);
    dialogs->filesToOpen.push_back (scratch.getFile());
    click (*content.getCommandButton ("Load File"));
    // The loaded file equals what was saved, so the title stays unmarked.
    EXPECT_EQ (window.getName(), title);

    // Changes made elsewhere than through the editor's commands show too.
    store().getCurrentMap().getControlById (5).setProperty (Tags::value, 1, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return window.getName() == "*" + title; }));
}

TEST_F (EditHistory, MapsOfTheLastRunThatCouldNotBeRestoredAreReportedOnce)
{
    editor.reset();
    // Set before the editor is built, since the editor reports the failure when it is constructed.
    // The note is shown asynchronously, hence the pumping.
    store().getImpl().restoreFailed = true;
    editor = std::make_unique<ContentComponent>();
    EXPECT_TRUE (pumpUntil ([&] { return ! dialogs->shown.empty(); }));
    ASSERT_EQ (dialogs->summary(), juce::StringArray ("async|Tessel Velmo|The maps of the last run could not be restored; the editor starts with the factory maps."));
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::InfoIcon);

    // A second editor in the same run adds no second note, so exactly one dialog stays recorded.
    editor = std::make_unique<ContentComponent>();
    pump (100);
    EXPECT_EQ (dialogs->shown.size(), 1u);
}
