#include "UpgradeWizardSupport.h"

#include <gtest/gtest.h>

// The wizard's test mode offers a unit that is stuck in upgrade mode and flashes it again.
using namespace upgradetest;
using namespace wizardtest;

namespace
{
struct UpgradeWizardRecovery : ::testing::Test
{
    ScopedScriptedDialogs dialogs;
    ScopedWizardModes modes;
    SimulatedUnits units;   // outlives the wizard: its last act is a message to the units
};
} // namespace

TEST_F (UpgradeWizardRecovery, TestModeFlashesAUnitLeftHalfWritten)
{
    auto& unit = units.addUnit (102);
    unit.makeHalfWritten();
    ASSERT_TRUE (unit.isInUpgradeMode());
    FirmwareFile image (1300, "t4_v2.bin");
    const juce::String shown ("Qavlo firmware upgrade manager");
    dialogs->modalScript = choosePort (shown);
    dialogs->filesToOpen.push_back (image.file);

    OpenWizard w (102);
    w.press ('T');
    w.clickStep (0);
    ASSERT_EQ (w.wizard.getCurrentStep(), 0);
    EXPECT_EQ (w.wizard.getSelectedPort(), shown);

    // Erase finds the unit in upgrade mode already.
    w.clickStep (1);
    ASSERT_EQ (w.wizard.getCurrentStep(), 1);
    w.clickStep (2);
    ASSERT_EQ (w.wizard.getCurrentStep(), 2);
    EXPECT_EQ (w.wizard.getUpgradePort(), sim::UpgradableUnit::upgradePortName());
    w.clickStep (3);
    ASSERT_EQ (w.wizard.getCurrentStep(), 3);
    w.clickStep (4);

    ASSERT_NE (dialogs->last(), nullptr);
    EXPECT_EQ (dialogs->last()->title + "|" + dialogs->last()->text, "Firmware Upgrade Success|Your firmware has been upgraded!");
    ASSERT_TRUE (unit.waitUntilSettled (5000));
    EXPECT_EQ (units.reportText(), flashedLineFor (image.bytes) + "\n");
    EXPECT_TRUE (unit.hasWholeFirmware());
    EXPECT_EQ (unit.getPortName(), sim::SimulatedUnit::normalPortName (102));
}
