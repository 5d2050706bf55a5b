#include "ContentComponent.h"
#include "DeviceSelectHelper.h"
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "ScopedStoreRestore.h"
#include "ScriptedDialogs.h"
#include "StoreSnapshot.h"

#include <gtest/gtest.h>

// A preset edited through the control views, saved, reset with R and loaded again through the
// editor's commands must give the keyboard the very image it had before the save, and the
// selectors must show what that image holds.
namespace
{
struct PresetRoundTrip : EditorFixture
{
    juce::TemporaryFile scratch { ".velmo" };

    void chooseMode (int mode) { editor->getModeSelector().setSelectedId (mode + 1, juce::sendNotificationSync); }

    void saveAndReset()
    {
        dialogs->filesToSave.push_back (scratch.getFile());
        click (*editor->getCommandButton ("Save File"));
        ASSERT_TRUE (scratch.getFile().existsAsFile());
        pressKey (*editor, juce::KeyPress ('r'));
    }

    void load()
    {
        dialogs->filesToOpen.push_back (scratch.getFile());
        click (*editor->getCommandButton ("Load File"));
    }

    // Selects the control's view and compares each selector with the image bytes behind it.
    void expectSelectorsShowTheImage (int cid, int mode)
    {
        SCOPED_TRACE ("cid " + juce::String (cid));
        click (view (cid));
        ASSERT_EQ (editor->findSelectedControl(), &view (cid));
        auto& boxes = editor->getAttributeSelectors();
        auto typeOf = [] (juce::uint8 status) { return Defa::selForMsgType (status >> 4); };

        if (controlIsPiano (cid))
        {
            EXPECT_EQ (boxes.typeBox.getSelectedItemIndex(), piano[3]);
            EXPECT_EQ (boxes.chanBox.getSelectedItemIndex(), piano[0] & 0x0f);
            EXPECT_EQ (boxes.msgBox.getSelectedItemIndex(), piano[1] - 4);
            EXPECT_EQ (boxes.othBox.getSelectedItemIndex(), piano[2] - 4);
            return;
        }
        if (controlIsPedalOrWheel (cid))
        {
            const auto& record = suExPiMo[(size_t) mappCid2Aid (cid)];
            EXPECT_EQ (boxes.typeBox.getSelectedItemIndex(), typeOf (record[1]));
            EXPECT_EQ (boxes.chanBox.getSelectedItemIndex(), record[1] & 0x0f);
            EXPECT_EQ (boxes.msgBox.getMappedValue(), record[2]);
            if (controlIsSustain (cid))
            {
                EXPECT_EQ (boxes.othBox.getSelectedItemIndex(), record[3] != 0 ? 1 : 0);
            }
            if (controlIsWheel (cid))
            {
                EXPECT_EQ (boxes.othBox.getSelectedItemIndex(), record[3] != 0 ? 0 : 1);
            }
            return;
        }
        if (controlIsFader (cid))
        {
            EXPECT_EQ (boxes.othBox.getSelectedItemIndex(), (flagsByte() & fadOpFlag) != 0 ? 0 : 1);
        }
        if (! isUsdf (mode))
            return; // the image holds the user table's rows only

        const auto& record = ud[(size_t) mappCid2Aid (cid)];
        EXPECT_EQ (boxes.typeBox.getSelectedItemIndex(), typeOf (record[1]));
        EXPECT_EQ (boxes.chanBox.getSelectedItemIndex(), record[1] & 0x0f);
        // The fader's factory number -1 ("none") leaves its row's number as it was, and the
        // selector shows the map's: no item.
        if ((int) store().getCurrentMap().getControlById (cid).getProperty (Tags::value) < 0)
        {
            EXPECT_EQ (boxes.msgBox.getSelectedItemIndex(), -1);
        }
        else
        {
            EXPECT_EQ (boxes.msgBox.getMappedValue(), record[2]);
        }
        if (controlIsKnob (cid))
        {
            EXPECT_EQ (boxes.othBox.getSelectedItemIndex(), record[4] == 0 ? 1 : 0);
        }
        else if (controlIsButton (cid))
        {
            EXPECT_EQ (boxes.othBox.getSelectedItemIndex(), (flagsByte() & btnToggFlag) != 0 ? 0 : 1);
        }
    }

    void expectSelectorsShowTheImage (int mode)
    {
        for (int cid : { 31, 32, 33, 34, 35, 20, 17, 5 })
            expectSelectorsShowTheImage (cid, mode);
    }
};

// Every kind of edit a user can make through the views, as the selectors make them.
void editEverything (ContentComponent& editor)
{
    auto& surface = editor.getSurface();
    auto& keys = *surface.getView (31);
    keys.setChan (5);
    keys.setCvValue (3);
    keys.setOcValue (2 + 4);
    keys.setTranValue (7);

    auto& sustain = *surface.getView (32);
    sustain.setChan (3);
    sustain.setValue (66);
    sustain.setSusValue (1);
    auto& expression = *surface.getView (33);
    expression.setMsgType (9);
    expression.setChan (4);
    expression.setValue (7);
    auto& pitch = *surface.getView (34);
    pitch.setChan (2);
    pitch.setRetoxValue (0);
    auto& modulation = *surface.getView (35);
    modulation.setChan (6);
    modulation.setValue (2);
    modulation.setRetoxValue (1);

    surface.getView (20)->setOthboxValue (0); // fader "Instant"
    Vantry::getInstance()->setBtnTogg (0);    // buttons toggle "On"

    auto& button = *surface.getView (5);
    button.setMsgType (11);
    button.setChan (9);
    button.setValue (77);
    auto& knob = *surface.getView (17);
    knob.setValue (20);
    knob.setCwValue (1);
    auto& fader = *surface.getView (20);
    fader.setMsgType (11);
    fader.setValue (100);
    // The keyboard's Prog and Adv. buttons: not offered in the editor, written all the same.
    surface.getView (18)->setValue (5);
    surface.getView (19)->setCwValue (1);
}
} // namespace

TEST_F (PresetRoundTrip, FactoryMapOfEveryModeComesBackAsItsFreshImage)
{
    for (int mode = 0; mode < CtMode::numSelectable; ++mode)
    {
        SCOPED_TRACE ("mode " + CtMode::slugForType (mode));
        resetStoreToStartState();
        chooseMode (mode);
        const auto fresh = DeviceImage::now();

        saveAndReset();
        load();
        EXPECT_EQ (store().getCurrentCtMode().getType(), mode);
        EXPECT_EQ (DeviceImage::now().differencesFrom (fresh), "");
        expectSelectorsShowTheImage (mode);
    }
}

TEST_F (PresetRoundTrip, EditsThroughTheViewsComeBackAfterResetAndLoadInEveryMode)
{
    for (int mode = 0; mode < CtMode::numSelectable; ++mode)
    {
        SCOPED_TRACE ("mode " + CtMode::slugForType (mode));
        resetStoreToStartState();
        chooseMode (mode);
        editEverything (*editor);
        const auto edited = DeviceImage::now();

        saveAndReset();
        EXPECT_NE (DeviceImage::now().differencesFrom (edited), ""); // R took the edits back
        load();
        EXPECT_EQ (store().getCurrentCtMode().getType(), mode);
        EXPECT_EQ (DeviceImage::now().differencesFrom (edited), "");
        expectSelectorsShowTheImage (mode);
    }
}
