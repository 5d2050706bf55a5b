#include "../UpgradeTestSupport.h"
#include "VelmoRun.h"
#include "qavlo_DeviceHelpers.h"
#include "qavlo_FirmwareUpgradeBase.h"

#include <gtest/gtest.h>

// A unit whose upload stopped after the erase: it stays in upgrade mode, and can be flashed again.
using namespace upgradetest;

namespace
{
const juce::String marker ("Qavlo firmware upgrade");

// Uploads the image over the unit's upgrade-mode ports with quick waits; the unit must be in
// upgrade mode already.
juce::Result uploadQuickly (sim::UpgradableUnit& unit, const FirmwareFile& image)
{
    RecordingOwner owner (unit.getProductId());
    qavlo::MidiInputHandler handler (owner);
    handler.setTiming ({ 2, [] (int) {} });
    handler.start (unit.getPortName());
    handler.openProgram (image.file);
    return handler.sendProgram();
}
} // namespace

TEST (UpgradeRecovery, AUnitLeftHalfWrittenStaysInUpgradeModeUntilVelmoFlashesIt)
{
    QuickPolls quick;
    ScopedUpgradeFlags off (false, false, false);
    SimulatedUnits units;
    auto& unit = units.addUnit (102);
    FirmwareFile image (3000, "tessel4_v2.bin");

    // The cable is pulled after the erase, in the middle of the writes.
    sim::UpgradeFaults pulled;
    pulled.vanishAtBlock = 2;
    unit.setUpgradeFaults (pulled);
    ASSERT_TRUE (units.switchToUpgradeMode (unit));
    EXPECT_EQ (uploadQuickly (unit, image).getErrorMessage(), "The unit was disconnected during the upload");
    EXPECT_FALSE (unit.hasPorts());
    EXPECT_FALSE (unit.hasWholeFirmware());

    // Plugged in again, and again after a reset: it comes back in upgrade mode every time.
    unit.setUpgradeFaults ({});
    for (const char* how : { "power cycle", "reset" })
    {
        SCOPED_TRACE (how);
        if (juce::String (how) == "reset")
            qavlo::sendResetToUpgradePorts();
        else
            unit.powerCycle();
        ASSERT_TRUE (unit.waitUntilSettled (5000));
        EXPECT_TRUE (unit.isInUpgradeMode());

        // What the upgrade tools look for.
        EXPECT_EQ (qavlo::FirmwareUpgradeBase::numberForDevice (marker, true), 1);
        EXPECT_EQ (qavlo::DeviceHelpers::getDeviceNames (true), juce::StringArray ("Qavlo firmware upgrade manager"));
        EXPECT_TRUE (qavlo::enterUpgradeMode ("Qavlo firmware upgrade manager", 102));
        EXPECT_TRUE (unit.isInUpgradeMode());
    }
    EXPECT_EQ (unit.getFlashCount(), 0);

    const auto run = velmo ({ "upgrade", image.file.getFullPathName(), "--pid", "102" });
    EXPECT_EQ (run.code, 0) << run.err;
    EXPECT_EQ (run.out, "Your firmware has been upgraded!\n");
    ASSERT_TRUE (unit.waitUntilSettled (5000));
    EXPECT_EQ (units.reportText(), flashedLineFor (image.bytes) + "\n");
    EXPECT_TRUE (unit.hasWholeFirmware());
    EXPECT_FALSE (unit.isInUpgradeMode());
    EXPECT_EQ (unit.getPortName(), sim::SimulatedUnit::normalPortName (102));

    // Whole again, it starts normally.
    unit.powerCycle();
    ASSERT_TRUE (unit.waitUntilSettled (5000));
    EXPECT_EQ (unit.getPortName(), sim::SimulatedUnit::normalPortName (102));
}

TEST (UpgradeRecovery, SimulateCanStartTheUnitHalfWritten)
{
    FirmwareFile image (1000, "tessel4_v2.bin");

    auto run = velmo ({ "ports", "--simulate", "Tessel 4:half-written" });
    EXPECT_EQ (run.code, 0) << run.err;
    EXPECT_EQ (run.out, "out: Qavlo firmware upgrade MIDI 1\nin: Qavlo firmware upgrade MIDI 1\n");

    run = velmo ({ "upgrade", image.file.getFullPathName(), "--pid", "102", "--simulate", "Tessel 4:half-written" });
    EXPECT_EQ (run.code, 0) << run.err;
    EXPECT_EQ (run.out, "Your firmware has been upgraded!\n" + flashedLineFor (image.bytes) + "\n");

    run = velmo ({ "ports", "--simulate", "Tessel 4:worn out" });
    EXPECT_EQ (run.code, 2);
    EXPECT_EQ (run.err, "velmo: A simulated unit can start \"half-written\", \"plugged-after=MS\" or \"unplugged-after=MS\", not \"worn out\"\n");
}
