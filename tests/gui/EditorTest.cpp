/*
 * Drives the editor from EditorFixture as a user would, through clicks, key presses, selector
 * changes and synthetic mouse events, then checks the store, the views, the selectors and the
 * dialogs that appeared. Most tests answer dialogs in advance through the fixture's scripted
 * dialogs: files queued in filesToSave or filesToOpen, yes/no answers, or a modalScript that plays
 * the modal content and returns its result. The tests read back dialogs->last() and
 * dialogs->shown. The last three tests use setDialogs (nullptr) to switch to real JUCE windows,
 * need a display, and answer those windows from timers while the command blocks. ScratchFiles
 * gives each test a temporary folder for the files it writes.
 */
#include "../ScopedEnvironmentVariable.h"
#include "AboutComponent.h"
#include "Artwork.h"
#include "BinaryData.h"
#include "ContentComponent.h"
#include "DeviceSelectComponent.h"
#include "DeviceSelectHelper.h"
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "ScriptedDialogs.h"
#include "Simulation.h"
#include "StoreSnapshot.h"
#include "UntrustedXml.h"
#include "Tags.h"
#include "ValueLists.h"
#include "VantryImpl.h"
#include "qavlo_FirmwareUpgradeComponent.h"

#include <deque>
#include <gtest/gtest.h>
#include <sstream>

// The main editor as a user drives it: layout, selection, models and modes, keys, the About
// bubble and the commands, with every dialog answered by a script.
namespace
{
// A place for a test's files inside a folder of its own, which goes with everything in it:
// files named after the scratch path (with another extension, say) land in there too.
struct ScratchFiles
{
    // createTempFile only picks an unused name in the temp directory, and making that path a
    // directory is what lets getFile's children be created inside it. The member initialiser has
    // already run when this body executes.
    ScratchFiles() { folder.createDirectory(); }
    // Destruction runs even when an ASSERT ends the test early, so files a failed test wrote are
    // still removed.
    ~ScratchFiles() { folder.deleteRecursively(); }
    // The returned path is never created here: tests use it as a file stem with an extension, turn
    // it into a directory, or write it as a plain file so nothing can be created beneath it.
    juce::File getFile() const { return folder.getChildFile ("scratch"); }

    // A const member, so every call to getFile in a test refers to the same folder.
    const juce::File folder = juce::File::createTempFile ("velmo-editor");
};

struct Editor : EditorFixture
{
    // Declared in the fixture, so each TEST_F gets a fresh folder and loses it when the test
    // object is destroyed.
    ScratchFiles scratch;

    // Gives access to the four attribute combo boxes and their labels under the surface, which the
    // layout and selection tests check.
    AttributeSelectors& boxes() { return editor->getAttributeSelectors(); }
    // getCommandButton looks the button up by its caption. The click is posted and then pumped, so
    // the command's effects are complete when this returns.
    void clickCommand (const juce::String& text) { click (*editor->getCommandButton (text)); }
    bool showsPicture (const char* data, int size)
    {
        // juce::Image equality compares the shared pixel data object, not the pixels, so this
        // holds only when both sides are the very same image data.
        return editor->getSurface().getKeyboardPicture().getImage() == artworkImage (data, size);
    }
};

// Counts change notifications, to prove that refreshing a selector sends none.
struct ChangeCounter : juce::ComboBox::Listener
{
    // Bumped once per comboBoxChanged call, so a value of zero proves the selector changed without
    // notifying listeners.
    int changes = 0;
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }
};
} // namespace

// The editor's fixed size and the exact bounds of each child in its first state, with no keyboard
// connected.
TEST_F (Editor, StartsAtItsSizeWithEverythingInPlaceAndNothingSelected)
{
    EXPECT_EQ (editor->getWidth(), 979);
    EXPECT_EQ (editor->getHeight(), 473);
    // Child index 0 is the bottom of the z-order, so the surface is painted first and every other
    // control lies over it.
    EXPECT_EQ (editor->getChildComponent (0), &editor->getSurface()); // behind everything else
    EXPECT_EQ (editor->getSurface().getBounds(), juce::Rectangle<int> (0, 45, 979, 473));
    EXPECT_EQ (editor->qavloLogoArea(), juce::Rectangle<int> (34, 10, 87, 25));
    EXPECT_EQ (editor->prodLogoArea(), juce::Rectangle<int> (321, 8, 289, 37));

    struct Place { juce::Component* c; juce::Rectangle<int> bounds; };
    auto& a = boxes();
    // Each entry pairs a component with its expected bounds. The loop also checks that each one is
    // visible and is a direct child of the editor, not of the surface.
    for (const auto& p : { Place { &editor->getModelSelector(), { 803, 16, 150, 22 } },
                           Place { &editor->getModeSelector(), { 45, 388, 200, 22 } },
                           Place { &a.typeBox, { 275, 388, 110, 22 } },
                           Place { &a.chanBox, { 415, 388, 110, 22 } },
                           Place { &a.msgBox, { 555, 388, 200, 22 } },
                           Place { &a.othBox, { 785, 388, 110, 22 } },
                           Place { &a.typeLabel, { 275, 368, 110, 22 } },
                           Place { &a.chanLabel, { 415, 368, 110, 22 } },
                           Place { &a.msgLabel, { 555, 368, 200, 22 } },
                           Place { &a.othLabel, { 785, 368, 110, 22 } },
                           Place { editor->getCommandButton ("Firmware Upgrade"), { 65, 430, 94, 23 } },
                           Place { editor->getCommandButton ("Connect"), { 437, 430, 94, 23 } },
                           Place { editor->getCommandButton ("Send Data"), { 543, 430, 94, 23 } },
                           Place { editor->getCommandButton ("Load File"), { 649, 430, 94, 23 } },
                           Place { editor->getCommandButton ("Save File"), { 755, 430, 94, 23 } } })
    {
        // getCommandButton can return null for an unknown caption. The ASSERT stops the test
        // before that pointer is dereferenced.
        ASSERT_NE (p.c, nullptr);
        // The component name goes into the failure message, so a wrong rectangle can be traced to
        // its control.
        EXPECT_EQ (p.c->getBounds(), p.bounds) << p.c->getName();
        EXPECT_TRUE (p.c->isVisible());
        EXPECT_EQ (p.c->getParentComponent(), editor.get());
    }

    // The "Control Mode" label sits over the mode selector.
    juce::Label* modeLabel = nullptr;
    // findChildren searches the whole tree. If several labels had this text, the last one found
    // would be kept, and the parent check then requires it to sit directly on the editor.
    for (auto* label : findChildren<juce::Label> (*editor))
        if (label->getText() == "Control Mode")
            modeLabel = label;
    ASSERT_NE (modeLabel, nullptr);
    EXPECT_EQ (modeLabel->getBounds(), juce::Rectangle<int> (45, 368, 200, 22));
    EXPECT_EQ (modeLabel->getParentComponent(), editor.get());

    // No keyboard connected: the store's first model, with nothing selected and empty boxes.
    EXPECT_EQ (editor->getModelSelector().getNumItems(), 5);
    // trim makes the check ignore any whitespace around the item text.
    EXPECT_EQ (editor->getModelSelector().getText().trim(), "Tessel 3");
    EXPECT_TRUE (showsPicture (BinaryData::kbd3_png, BinaryData::kbd3_pngSize));
    EXPECT_EQ (store().getPID(), 101);
    // Mode selector ids are the CtMode value plus one, as the other tests pass CtMode::logic + 1.
    // So id 2 is mode value 1.
    EXPECT_EQ (editor->getModeSelector().getSelectedId(), 2); // Cubase
    EXPECT_EQ (editor->findSelectedControl(), nullptr);
    for (auto* box : { &a.typeBox, &a.chanBox, &a.msgBox, &a.othBox })
    {
        EXPECT_EQ (box->getNumItems(), 0);
        EXPECT_TRUE (box->isEnabled());
        EXPECT_FALSE (box->getWantsKeyboardFocus());
    }
    EXPECT_EQ (a.typeLabel.getText(), "Msg Type");
    EXPECT_EQ (a.othLabel.getText(), "Clockwise");
}

// Model item ids map to product ids 1→101, 2→102, 3→103, 4→104 and 5→125. The cases are out of
// order so that each switch really changes the model, and the last one returns to the start model.
TEST_F (Editor, ModelSelectorSetsProductIdAndPicture)
{
    struct Case { int itemId; int pid; const char* data; int size; };
    for (const auto& c : { Case { 5, 125, BinaryData::kbd8_png, BinaryData::kbd8_pngSize },
                           Case { 2, 102, BinaryData::kbd4_png, BinaryData::kbd4_pngSize },
                           Case { 3, 103, BinaryData::kbd5_png, BinaryData::kbd5_pngSize },
                           Case { 4, 104, BinaryData::kbd6_png, BinaryData::kbd6_pngSize },
                           Case { 1, 101, BinaryData::kbd3_png, BinaryData::kbd3_pngSize } })
    {
        // sendNotificationSync runs the selector's change handling before the next line, with no
        // pump needed.
        editor->getModelSelector().setSelectedId (c.itemId, juce::sendNotificationSync);
        EXPECT_EQ (store().getPID(), c.pid);
        EXPECT_TRUE (showsPicture (c.data, c.size)) << c.pid;
        // The piano view keeps the same bounds whichever keyboard picture is shown.
        EXPECT_EQ (view (31).getBounds(), juce::Rectangle<int> (257, 59, 675, 174));
    }
}

// Views 18, 19 and 40 to 43 are disabled in the start state. Clicking them must leave the
// selection on view 31 and its selectors as they were.
TEST_F (Editor, KeepsExactlyOneViewSelectedAndNeverADisabledOne)
{
    // The first click selects from nothing; the second moves the selection and clears the old
    // view's toggle.
    click (view (6));
    EXPECT_EQ (editor->findSelectedControl(), &view (6));

    click (view (31));
    EXPECT_EQ (editor->findSelectedControl(), &view (31));
    EXPECT_FALSE (view (6).getToggleState());
    // The label over the message box comes from the selected view's kind, so it changes with the
    // selection.
    EXPECT_EQ (boxes().msgLabel.getText(), "Octave"); // the selectors follow the new view

    click (view (31)); // clicking the selected view keeps it selected
    EXPECT_EQ (editor->findSelectedControl(), &view (31));

    // The item count is captured before the disabled clicks, so any refill of the boxes would show
    // up as a different count.
    const auto itemsBefore = boxes().msgBox.getNumItems();
    for (int cid : { 18, 19, 40, 41, 42, 43 })
    {
        click (view (cid));
        // A pointer over a disabled view reaches the surface behind it, not the view.
        auto centre = view (cid).getBounds().getCentre();
        EXPECT_EQ (dynamic_cast<MappableButton*> (editor->getSurface().getComponentAt (centre)), nullptr) << cid;
    }
    // All six disabled clicks together left both the selection and the selectors' contents
    // untouched.
    EXPECT_EQ (editor->findSelectedControl(), &view (31));
    EXPECT_EQ (boxes().msgBox.getNumItems(), itemsBefore);
    EXPECT_EQ (boxes().msgLabel.getText(), "Octave");

    // A bool toggle state adds as 0 or 1, so the sum counts the selected views among the surface's
    // MappableButton children.
    int selected = 0;
    for (auto* child : editor->getSurface().getChildren())
        if (auto* b = dynamic_cast<MappableButton*> (child))
            selected += b->getToggleState();
    EXPECT_EQ (selected, 1);
}

// Switching mode with a view selected keeps that view selected and rebinds the views and selectors
// to the new mode's map.
TEST_F (Editor, ModeChangeKeepsTheSelectionAndRefillsFromTheNewMap)
{
    click (view (6));
    EXPECT_TRUE (editor->getModeSelector().isEnabled());

    editor->getModeSelector().setSelectedId (CtMode::logic + 1, juce::sendNotificationSync);
    EXPECT_EQ (store().getCurrentCtMode().getType(), (int) CtMode::logic);
    EXPECT_EQ (editor->findSelectedControl(), &view (6));

    auto& msg = boxes().msgBox;
    // The expected count and index come from the same Defa tables the selectors are filled from,
    // for a button in CtMode::logic holding control 6's default value.
    EXPECT_EQ (msg.getNumItems(), Defa::nSelsInFunc2 (CtMode::logic, CtKind::button));
    EXPECT_EQ (msg.getSelectedItemIndex(), Defa::selForval2 (CtMode::logic, CtKind::button, Defa::getMsVal (6)));

    // The views now write into the Logic map.
    view (6).setChan (9);
    // The channel set through the view lands in the node of the map that is now current, the one
    // for CtMode::logic.
    EXPECT_EQ ((int) store().getCurrentMap().getControlById (6).getProperty (Tags::chan), 9);
}

// Both 'r' and 'R' reset the current map to factory values. The selectors are refilled only when a
// control is selected.
TEST_F (Editor, RResetsTheMapAndRefreshesOnlyASelectedControl)
{
    // Without a selection: the map goes back to factory, the boxes stay empty.
    store().getCurrentMap().getControlById (6).setProperty (Tags::value, 99, nullptr);
    // With no focused child, the key is offered straight to the editor.
    pressKey (*editor, juce::KeyPress ('r'));
    // The reset replaced the value 99 with the factory value, so only inequality is checked.
    EXPECT_NE ((int) store().getCurrentMap().getControlById (6).getProperty (Tags::value), 99);
    EXPECT_EQ (boxes().chanBox.getNumItems(), 0);
    EXPECT_EQ (editor->findSelectedControl(), nullptr);

    // With the piano selected: its channel goes back to 1 in map, image and selector.
    click (view (31));
    // Choosing channel id 5 writes channel 5 into the map, and the image's low nibble holds the
    // channel less one: 5 gives 4, and after the reset 1 gives 0.
    boxes().chanBox.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ ((int) store().getCurrentMap().getControlById (31).getProperty (Tags::chan), 5);
    EXPECT_EQ (piano[0] & 0x0f, 4);

    // The uppercase key, sent from the view, is not handled by the view and so reaches the editor.
    pressKey (view (31), juce::KeyPress ('R')); // from the focused view up the parent chain
    EXPECT_EQ ((int) store().getCurrentMap().getControlById (31).getProperty (Tags::chan), 1);
    EXPECT_EQ (piano[0] & 0x0f, 0);
    EXPECT_EQ (boxes().chanBox.getText(), "1");
    EXPECT_EQ (editor->findSelectedControl(), &view (31));
}

// keyPressed returns false even for keys it acts on, so the key still travels on up the parent
// chain.
TEST_F (Editor, TKeyShowsTheSystemCodeAndKeysAreNotConsumed)
{
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('t')));
    ASSERT_NE (dialogs->last(), nullptr);
    EXPECT_EQ (dialogs->last()->kind, "sync");
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (dialogs->last()->title, "");
    // The expected text is built the same way the shown text is, from the numeric OS type less
    // 256.
    EXPECT_EQ (dialogs->last()->text, juce::String ((int) juce::SystemStats::getOperatingSystemType() - 256));

    // Any other key shows nothing, so only the 't' dialog was recorded.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('x')));
    EXPECT_EQ (dialogs->shown.size(), 1u);
}

// Load File brings back the saved mode and that mode's map, and it moves the mode selector without
// a change notification. The model and the other modes' maps stay as they were.
TEST_F (Editor, SaveAndLoadMoveTheModeSelectorWithoutASecondModeChange)
{
    // On the scratch path this gives scratch.velmo inside the test's folder.
    auto file = scratch.getFile().withFileExtension ("velmo");

    // Save Logic's map after an edit, then go back to Cubase.
    editor->getModeSelector().setSelectedId (CtMode::logic + 1, juce::sendNotificationSync);
    store().getCurrentMap().getControlById (6).setProperty (Tags::value, 42, nullptr);
    // The scripted save dialog takes the next queued file as the user's choice. With nothing
    // queued, it behaves as if cancelled.
    dialogs->filesToSave.push_back (file);
    clickCommand ("Save File");
    EXPECT_EQ (dialogs->last()->kind, "save");
    EXPECT_EQ (dialogs->last()->title, "Save Mapping");
    EXPECT_EQ (dialogs->last()->text, "*.velmo");
    ASSERT_TRUE (file.existsAsFile());

    editor->getModeSelector().setSelectedId (CtMode::cubase + 1, juce::sendNotificationSync);
    store().getCurrentMap().getControlById (6).setProperty (Tags::value, 7, nullptr);
    editor->getModelSelector().setSelectedId (5, juce::sendNotificationSync); // Tessel 8
    click (view (6));

    // The counter is registered only around Load File, so the earlier setSelectedId calls, which
    // do notify, are not counted.
    ChangeCounter modeChanges;
    editor->getModeSelector().addListener (&modeChanges);
    dialogs->filesToOpen.push_back (file);
    clickCommand ("Load File");
    editor->getModeSelector().removeListener (&modeChanges);

    EXPECT_EQ (dialogs->last()->kind, "open");
    EXPECT_EQ (dialogs->last()->title, "Load Mapping");
    EXPECT_EQ (dialogs->last()->text, "*.velmo");
    EXPECT_EQ (modeChanges.changes, 0);
    EXPECT_EQ (editor->getModeSelector().getSelectedId(), CtMode::logic + 1);
    EXPECT_EQ (store().getCurrentCtMode().getType(), (int) CtMode::logic);
    // The loaded file does not change the model: the selector still shows item 5, as set before
    // loading.
    EXPECT_EQ (editor->getModelSelector().getSelectedId(), 5); // the product id is the store's
    EXPECT_TRUE (showsPicture (BinaryData::kbd8_png, BinaryData::kbd8_pngSize));

    // The views are bound into the loaded map, and the selection's boxes show it.
    EXPECT_EQ (editor->findSelectedControl(), &view (6));
    // The view writes into the loaded map, whose value 42 survives alongside the new channel.
    view (6).setChan (3);
    EXPECT_EQ ((int) store().getCurrentMap().getControlById (6).getProperty (Tags::chan), 3);
    EXPECT_EQ ((int) store().getCurrentMap().getControlById (6).getProperty (Tags::value), 42);
    // The CtMode::cubase map still holds the 7 set after the save, so loading replaced only the
    // saved mode's map.
    store().setCtMode (CtMode::cubase);
    EXPECT_EQ ((int) store().getCurrentMap().getControlById (6).getProperty (Tags::value), 7);
}

// Each failing command shows two dialogs, its file chooser and then a warning. That is why the
// count goes from 2 to 4 to 6.
TEST_F (Editor, FailedOrCancelledFileCommandsSaySoOrDoNothing)
{
    // The mode is recorded first, to show that a failed load leaves the store's mode alone.
    const auto modeBefore = store().getCurrentCtMode().getType();

    // Cancelled dialogs: nothing but the dialog itself.
    clickCommand ("Load File");
    clickCommand ("Save File");
    ASSERT_EQ (dialogs->shown.size(), 2u);

    // A file that is not there.
    dialogs->filesToOpen.push_back (scratch.getFile().getChildFile ("missing.velmo"));
    clickCommand ("Load File");
    ASSERT_EQ (dialogs->shown.size(), 4u);
    EXPECT_EQ (dialogs->last()->kind, "async");
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (dialogs->last()->title, "Load Mapping");
    EXPECT_EQ (dialogs->last()->text, "Could not load mapping data");
    EXPECT_EQ (store().getCurrentCtMode().getType(), modeBefore);

    // A place no file can be written: under a plain file.
    ASSERT_TRUE (scratch.getFile().replaceWithText ("not a folder"));
    dialogs->filesToSave.push_back (scratch.getFile().getChildFile ("mapping.velmo"));
    clickCommand ("Save File");
    ASSERT_EQ (dialogs->shown.size(), 6u);
    EXPECT_EQ (dialogs->last()->title, "Save Mapping");
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (dialogs->last()->text, "Failed to write mapping file");
}

// With no device name, Send reports that at once. With a name whose port is absent, the store
// still adopts that name as its output device and reports it as not connected.
TEST_F (Editor, SendDataShowsTheStoresVerdict)
{
    clickCommand ("Send Data");
    ASSERT_NE (dialogs->last(), nullptr);
    EXPECT_EQ (dialogs->last()->kind, "async");
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (dialogs->last()->title, "Send Mapping");
    EXPECT_EQ (dialogs->last()->text, "No device selected");

    // The global is the device the editor will send to; the fixture is expected to restore it.
    g_lastSelectedDevice = "Qavlo Tessel 4 MIDI";
    clickCommand ("Send Data");
    EXPECT_EQ (dialogs->last()->text, "Qavlo Tessel 4 MIDI is not connected: plug it in again, or choose another keyboard with Connect.");
    EXPECT_EQ (store().getImpl().outputDevice, "Qavlo Tessel 4 MIDI");
}

// The simulated keyboard gives Connect a real port to offer. The store adopts it only when the
// chooser closes with result 1.
TEST_F (Editor, ConnectAdoptsTheChosenKeyboardAndCancelChangesNothing)
{
    std::ostringstream report;
    // The report stream receives the simulation's messages; installation must succeed before the
    // port name can be read.
    ASSERT_TRUE (sim::installSimulation ("Tessel 6", report).wasOk());
    const auto port = sim::installedUnit()->getPortName();

    // Cancel: the store's device stays, but the editor still follows g_lastSelectedDevice,
    // which Connect filled in with the first keyboard it found.
    dialogs->modalScript = [] (juce::Component&) { return 0; };
    clickCommand ("Connect");
    EXPECT_EQ (dialogs->last()->kind, "modal");
    EXPECT_EQ (dialogs->last()->title, "Select your device");
    EXPECT_EQ (store().getImpl().outputDevice, "");
    EXPECT_EQ (g_lastSelectedDevice, port);

    // Connect pressed in the chooser, which closes it with result 1.
    editor->getModelSelector().setSelectedId (1, juce::sendNotificationSync);
    // The script clicks the chooser's own Connect button, pumps so the posted click is handled,
    // and then returns the result the chooser would close with.
    dialogs->modalScript = [] (juce::Component& content)
    {
        for (auto* child : content.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == "Connect")
                b->triggerClick();
        pump();
        return 1;
    };
    clickCommand ("Connect");
    EXPECT_EQ (store().getImpl().outputDevice, port);
    // Product id 104 is the one model item 4 gives. The model was set back to item 1 first, so the
    // switch is visible.
    EXPECT_EQ (store().getPID(), 104);
    EXPECT_EQ (editor->getModelSelector().getText().trim(), "Tessel 6");
    EXPECT_TRUE (showsPicture (BinaryData::kbd6_png, BinaryData::kbd6_pngSize));

    sim::removeSimulation();
}

// The warning comes first; only an OK there opens the wizard, and the wizard is built for the
// store's current product.
TEST_F (Editor, FirmwareUpgradeOpensTheWizardForTheKeyboardAfterTheWarning)
{
    // Cancel in the warning: no wizard.
    clickCommand ("Firmware Upgrade");
    ASSERT_NE (dialogs->last(), nullptr);
    EXPECT_EQ (dialogs->last()->kind, "ask");
    EXPECT_EQ (dialogs->last()->title, "Firmware Upgrader about to start");
    EXPECT_TRUE (dialogs->last()->text.startsWith ("\n* IMPORTANT WARNING! *\n\n"));
    EXPECT_EQ (dialogs->shown.size(), 1u);

    // OK: the wizard, for the store's product, taking its firmware from the server.
    editor->getModelSelector().setSelectedId (5, juce::sendNotificationSync);
    // The queued true answers the next ask dialog with OK. Without it, as in the first click, the
    // ask is answered as cancelled.
    dialogs->answers.push_back (true);
    int requested = 0;
    bool online = false;
    // The reference dynamic_cast throws if the modal content is not the wizard. Returning 0 closes
    // it at once.
    dialogs->modalScript = [&] (juce::Component& content)
    {
        auto& wizard = dynamic_cast<qavlo::FirmwareUpgradeComponent&> (content);
        requested = wizard.getRequestedProductId();
        online = wizard.isOnline();
        return 0;
    };
    clickCommand ("Firmware Upgrade");
    EXPECT_EQ (dialogs->last()->kind, "modal");
    EXPECT_EQ (dialogs->last()->title, "Firmware Upgrade");
    EXPECT_EQ (requested, store().getPID());
    // Model item 5 set product id 125, as in the model selector test.
    EXPECT_EQ (requested, 125);
    EXPECT_TRUE (online);
}

// The maker logo covers x 34 to 121 and y 10 to 35. Points inside it show the bubble, points
// outside hide it, and leaving the editor hides it too.
TEST_F (Editor, AboutBubbleFollowsThePointerOverTheMakerLogo)
{
    auto move = [this] (juce::Point<float> p) { editor->mouseMove (mouseEventAt (*editor, p)); };

    move ({ 50.0f, 20.0f });
    EXPECT_TRUE (editor->isAboutBubbleShown());
    move ({ 120.0f, 34.0f }); // still inside 34, 10, 87, 25
    EXPECT_TRUE (editor->isAboutBubbleShown());
    // Snapshot coordinates are relative to the area taken, so pixel (25, 10) is editor point (125,
    // 30). Brightness above 0.9 means nearly white.
    auto image = editor->createComponentSnapshot ({ 100, 20, 80, 30 });
    EXPECT_EQ (image.getPixelAt (25, 10).getBrightness() > 0.9f, true); // the white bubble at 120, 24

    move ({ 200.0f, 20.0f });
    EXPECT_FALSE (editor->isAboutBubbleShown());
    // The move shows the bubble again, so the mouseExit is what hides it.
    move ({ 40.0f, 15.0f });
    editor->mouseExit (mouseEventAt (*editor, { 40.0f, 15.0f }));
    EXPECT_FALSE (editor->isAboutBubbleShown());

    // A click on the product logo opens nothing; one on the maker logo opens the About box.
    editor->mouseDown (mouseEventAt (*editor, { 400.0f, 20.0f }));
    pump();
    EXPECT_EQ (aboutDialogs().size(), 0);
    move ({ 40.0f, 15.0f });
    editor->mouseDown (mouseEventAt (*editor, { 40.0f, 15.0f }));
    pump();
    EXPECT_FALSE (editor->isAboutBubbleShown());
    EXPECT_EQ (aboutDialogs().size(), 1);
}

// Each F1 opens another About box without closing the earlier ones, and keyPressed still returns
// false.
TEST_F (Editor, F1OpensOneMoreAboutBoxEachTimeAndEscapeClosesOne)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::F1Key)));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::F1Key)));
    pump();
    auto open = aboutDialogs();
    ASSERT_EQ (open.size(), 2);
    for (auto* d : open)
    {
        EXPECT_EQ (d->getName(), "About This Velmo");
        EXPECT_FALSE (d->isUsingNativeTitleBar());
        EXPECT_FALSE (d->isResizable());
        EXPECT_NE (dynamic_cast<AboutComponent*> (d->getContentComponent()), nullptr);
    }

    // Escape goes to the focused box, which closes just that one.
    auto* focused = open.getLast();
    // toFront (true) also gives the box keyboard focus, which is the box Escape is meant for.
    focused->toFront (true);
    pressKey (*focused->getContentComponent(), juce::KeyPress (juce::KeyPress::escapeKey));
    // The box closes asynchronously, so the loop runs until only one remains, up to the default
    // timeout.
    EXPECT_TRUE (pumpUntil ([] { return aboutDialogs().size() == 1; }));
    EXPECT_EQ (aboutDialogs().size(), 1);
}

// The real JUCE dialogs, driven as a user would drive them.
TEST_F (Editor, RealDialogsShowTheSendVerdictAndLoadAChosenFile)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    // With the scripted dialogs removed, the commands open real JUCE alert and chooser windows.
    setDialogs (nullptr);

    clickCommand ("Send Data");
    pump();
    auto* alert = findTopLevel<juce::AlertWindow>();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Send Mapping");
    // The alert's description is its title and message joined by a full stop.
    EXPECT_EQ (alert->getDescription(), "Send Mapping. No device selected");
    // translate matches the caption the alert shows for its button.
    alert->triggerButtonClick (juce::translate ("OK"));
    EXPECT_TRUE (pumpUntil ([] { return findTopLevel<juce::AlertWindow>() == nullptr; }));

    // Save Logic's factory map, then load it through JUCE's own file chooser, asked for where a
    // desktop chooser is installed (DesktopChooserTest drives that one).
    ScopedEnvironmentVariable builtInChooser ("VELMO_FILE_CHOOSER", "builtin");
    auto file = scratch.getFile().withFileExtension ("velmo");
    // The CtMode::logic map is saved directly through the store, and the mode is then returned to
    // CtMode::cubase so that the load's switch back can be seen.
    store().setCtMode (CtMode::logic);
    ASSERT_TRUE (store().saveCurrentMapping (file).wasOk());
    store().setCtMode (CtMode::cubase);

    bool answered = false;
    // The chooser runs modally inside clickCommand, so this timer callback answers it. It polls
    // every 50 ms until the box appears, then types the path and presses Open.
    std::function<void()> answer = [&]
    {
        if (auto* box = findTopLevel<juce::FileChooserDialogBox>())
        {
            EXPECT_EQ (box->getName(), "Load Mapping");
            findChild<juce::FileBrowserComponent> (*box)->setFileName (file.getFullPathName());
            for (auto* b : findChildren<juce::TextButton> (*box))
                if (b->getButtonText() == juce::translate ("Open"))
                    b->triggerClick();
            answered = true;
        }
        else
        {
            // The lambda captures itself by reference and re-arms while the chooser has not
            // appeared yet. The test stays inside clickCommand meanwhile, so answer is still
            // alive.
            juce::Timer::callAfterDelay (50, answer);
        }
    };
    juce::Timer::callAfterDelay (50, answer);
    clickCommand ("Load File");
    // answered proves the chooser was reached and answered before clickCommand returned.
    EXPECT_TRUE (answered);
    EXPECT_EQ (store().getCurrentCtMode().getType(), (int) CtMode::logic);
    EXPECT_EQ (editor->getModeSelector().getSelectedId(), CtMode::logic + 1);
}

// JUCE's own save dialog takes a typed name as it is: the editor must still write a file that
// "Load File" lists, and must not replace one without asking.
TEST_F (Editor, RealSaveDialogAddsTheMappingExtensionAndAsksBeforeReplacing)
{
    // A name typed without the extension is saved under the name plus .velmo. If that file exists,
    // an alert asks first: Cancel leaves it, and Overwrite replaces it.
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    ScopedEnvironmentVariable builtInChooser ("VELMO_FILE_CHOOSER", "builtin");
    setDialogs (nullptr);

    // This folder becomes a directory here, unlike in the other tests, so the chooser has a folder
    // to browse.
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto typed = folder.getChildFile ("mymap");
    const auto saved = folder.getChildFile ("mymap.velmo");

    // Plays the user: each step waits for its dialog, then answers it.
    auto steps = std::make_shared<std::deque<std::function<bool()>>>();
    auto typeName = [steps, typed]
    {
        steps->push_back ([typed]
        {
            auto* box = findTopLevel<juce::FileChooserDialogBox>();
            if (box == nullptr)
                return false;
            findChild<juce::FileBrowserComponent> (*box)->setFileName (typed.getFullPathName());
            for (auto* b : findChildren<juce::TextButton> (*box))
                if (b->getButtonText() == juce::translate ("Save"))
                    b->triggerClick();
            return true;
        });
    };
    juce::String asked;
    auto answerReplace = [steps, &asked] (const char* button)
    {
        steps->push_back ([button, &asked]
        {
            auto* alert = findTopLevel<juce::AlertWindow>();
            if (alert == nullptr)
                return false;
            asked = alert->getDescription();
            alert->triggerButtonClick (juce::translate (button));
            return true;
        });
    };
    // play holds only a weak_ptr to itself, so the self-rescheduling callback does not keep itself
    // alive through a reference cycle. It stops once the queue is empty or play is gone.
    auto play = std::make_shared<std::function<void()>>();
    *play = [steps, weak = std::weak_ptr<std::function<void()>> (play)]
    {
        if (! steps->empty() && steps->front()())
            steps->pop_front();
        if (auto again = weak.lock(); again != nullptr && ! steps->empty())
            juce::Timer::callAfterDelay (50, *again);
    };
    // The timer must be armed before the click, because Save File blocks in the modal chooser
    // until the steps answer it.
    auto saveAs = [&] { juce::Timer::callAfterDelay (50, *play); clickCommand ("Save File"); };

    typeName();
    saveAs();
    // An empty queue shows that every expected dialog appeared and was answered.
    EXPECT_TRUE (steps->empty());
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (typed.exists());
    // A non-null parse means the saved file is well-formed XML.
    EXPECT_TRUE (untrustedxml::parse (saved) != nullptr);

    // The same name again: the extension leads to that file, so the user is asked first.
    ASSERT_TRUE (saved.replaceWithText ("keep me"));
    typeName();
    answerReplace ("Cancel");
    saveAs();
    EXPECT_TRUE (steps->empty());
    // The question names the full path of the file with the extension, not the typed name.
    EXPECT_TRUE (asked.contains (saved.getFullPathName()));
    EXPECT_EQ (saved.loadFileAsString(), "keep me");

    typeName();
    answerReplace ("Overwrite");
    saveAs();
    EXPECT_TRUE (steps->empty());
    EXPECT_TRUE (untrustedxml::parse (saved) != nullptr);
    EXPECT_FALSE (typed.exists());
    // Clearing drops any step left by a failed expectation, so no later timer runs a step holding
    // a reference to asked after the test returns.
    steps->clear();
}
