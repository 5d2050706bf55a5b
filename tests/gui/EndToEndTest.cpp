#include "Arrays.h"
#include "ContentComponent.h"
#include "DeviceSelectHelper.h"
#include "EditorTestSupport.h"
#include "ScriptedDialogs.h"
#include "Simulation.h"
#include "StoreSnapshot.h"
#include "Tags.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{
// Where a ud record starts in the transfer's image: piano 5, two 6-byte and two 5-byte
// pedal-and-wheel records, then 5 bytes per button record.
constexpr int udStart = 5 + 2 * 6 + 2 * 5;

struct EditorWithKeyboard : ::testing::Test
{
    StoreSnapshot saved;
    juce::String savedDevice = g_lastSelectedDevice;
    ScopedScriptedDialogs dialogs;
    std::ostringstream unitReport;

    void SetUp() override
    {
        resetStoreToStartState();
        g_lastSelectedDevice = {};
        ASSERT_TRUE (sim::installSimulation ("Tessel 5", unitReport).wasOk());
    }
    void TearDown() override
    {
        sim::removeSimulation();
        saved.restore();
        g_lastSelectedDevice = savedDevice;
    }
};
} // namespace

// A user with a Tessel 5 edits one button in User Defined through the selectors and sends:
// the keyboard receives an image that holds the edit.
TEST_F (EditorWithKeyboard, UserDefinedEditThroughTheSelectorsReachesTheKeyboard)
{
    auto* unit = sim::installedUnit();
    ContentComponent editor;

    // The editor found the keyboard by itself.
    EXPECT_EQ (g_lastSelectedDevice, unit->getPortName());
    EXPECT_EQ (Vantry::getInstance()->getPID(), 103);
    EXPECT_EQ (editor.getModelSelector().getText().trim(), "Tessel 5");

    editor.getModeSelector().setSelectedId (CtMode::userDefined + 1, juce::sendNotificationSync);
    auto& play = *editor.getSurface().getView (6);
    click (play);
    ASSERT_EQ (editor.findSelectedControl(), &play);

    auto& boxes = editor.getAttributeSelectors();
    ASSERT_TRUE (boxes.typeBox.isEnabled() && boxes.chanBox.isEnabled() && boxes.msgBox.isEnabled());
    boxes.typeBox.setSelectedId (2, juce::sendNotificationSync); // "2) CC"
    boxes.chanBox.setSelectedId (5, juce::sendNotificationSync); // channel 5
    boxes.msgBox.setSelectedItemIndex (74, juce::sendNotificationSync);
    const int value = boxes.msgBox.getMappedValue();
    EXPECT_EQ (value, 74);

    click (*editor.getCommandButton ("Send Data"));
    ASSERT_NE (dialogs->last(), nullptr);
    EXPECT_EQ (dialogs->last()->title, "Send Mapping");
    EXPECT_EQ (dialogs->last()->text, "Done!");
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::InfoIcon); // a failure keeps the warning icon

    ASSERT_TRUE (unit->waitForTransfers (1, 10000));
    const auto transfer = unit->getLastTransfer();
    ASSERT_EQ (transfer.header.size(), 9u);
    EXPECT_EQ (transfer.header[4], 0x65); // the base family's id, 101
    EXPECT_EQ (transfer.header[6], 0x07); // User Defined
    ASSERT_EQ (transfer.image.size(), 142u);
    const auto record = (size_t) (udStart + 5 * mappCid2Aid (6));
    EXPECT_EQ (transfer.image[record] & 0x0f, 0x0b);
    EXPECT_EQ (transfer.image[record + 1], 0xb4); // controller, channel 5
    EXPECT_EQ (transfer.image[record + 2], value);

    const auto node = Vantry::getInstance()->getCurrentMap().getControlById (6);
    EXPECT_EQ (node[Tags::type].toString(), "cc");
    EXPECT_EQ ((int) node[Tags::chan], 5);
    EXPECT_EQ ((int) node[Tags::value], value);
    EXPECT_NE (unitReport.str().find ("sim: transfer messages=146"), std::string::npos);
}
