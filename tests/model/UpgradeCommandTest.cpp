/*
 * Runs the velmo tool's upgrade command through velmo() and checks its exit code, stdout and
 * stderr against simulated units. One run flashes a simulated normal-mode unit. A table of bad
 * arguments and unusable files must each fail with one stderr line and nothing on stdout, using
 * exit 1 for refusals and 2 for usage errors. A unit already in upgrade mode needs --pid because
 * its port name does not tell the product, and several such units at once are refused. A unit's
 * answer to the final reset is passed on as an error.
 */
#include "../UpgradeTestSupport.h"
#include "VelmoRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace upgradetest;

namespace
{
// Trims trailing whitespace first so that a final newline does not yield an empty last line; used
// on the progress text written to stderr.
juce::String lastLine (const juce::String& text)
{
    const auto lines = juce::StringArray::fromLines (text.trimEnd());
    return lines[lines.size() - 1];
}
} // namespace

TEST (VelmoUpgrade, UpgradesASimulatedUnitFromNormalMode)
{
    FirmwareFile f (1000, "tessel4_v2.bin");
    const auto run = velmo ({ "upgrade", f.file.getFullPathName(), "--simulate", "Tessel 4" });
    EXPECT_EQ (run.code, 0) << run.err;
    EXPECT_EQ (run.out, "Your firmware has been upgraded!\n" + flashedLineFor (f.bytes) + "\n");
    // Progress goes to stderr and must end at 100%, while stdout holds only the result lines.
    EXPECT_TRUE (run.err.contains ("Installing..."));
    EXPECT_TRUE (lastLine (run.err).endsWith ("100%"));
}

TEST (VelmoUpgrade, RefusesBadArgumentsAndFiles)
{
    VirtualOutputs noPorts;
    // Torqa firmware offered to another product, and a 511-byte image with a valid name; both must
    // be refused.
    FirmwareFile torqa (1000, "Tessel_3S_Torqa_III_v1.bin");
    FirmwareFile small (511, "tessel4_v2.bin");
    // A FIFO passes JUCE's "is a file" test, and opening it blocks until a writer comes.
    const auto fifo = small.folder.getChildFile ("pipe").getChildFile ("tessel4_v2.bin");
    // A folder with a firmware-style name must be refused the same way as a missing file.
    const auto folder = small.folder.getChildFile ("tessel4_v3.bin");
    ASSERT_TRUE (fifo.getParentDirectory().createDirectory() && folder.createDirectory());
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto missing = small.folder.getChildFile ("none.bin").getFullPathName();
    const auto cannot = [] (const juce::String& where, const char* reason)
    { return "velmo: cannot upgrade: " + where + ": " + reason + "\n"; };
    struct Case { juce::StringArray args; int code; juce::String err; };
    // Exit code 1 covers files, names and devices the run cannot use. Exit code 2 covers usage
    // errors: no firmware file, or a --pid that is not a number from 0 to 16383. Stdout stays
    // empty in every case.
    const Case cases[] {
        { { "upgrade", torqa.file.getFullPathName(), "--simulate", "Tessel 3S" }, 1,
          cannot (torqa.file.getFullPathName(), "Not the matching firmware!") },
        { { "upgrade", small.file.getFullPathName(), "--simulate", "Tessel 4" }, 1,
          cannot (small.file.getFullPathName(), "Firmware may not exist!") },
        { { "upgrade", missing, "--simulate", "Tessel 4" }, 1, cannot (missing, "Firmware may not exist!") },
        { { "upgrade", fifo.getFullPathName(), "--simulate", "Tessel 4" }, 1,
          cannot (fifo.getFullPathName(), "Firmware may not exist!") },
        { { "upgrade", folder.getFullPathName(), "--simulate", "Tessel 4" }, 1,
          cannot (folder.getFullPathName(), "Firmware may not exist!") },
        { { "upgrade", torqa.file.getFullPathName(), "--simulate", "Tessel 4", "--port", "Elsewhere" }, 1,
          cannot ("Elsewhere", "No MIDI output has this name") },
        { { "upgrade", torqa.file.getFullPathName() }, 1,
          "velmo: cannot upgrade: No Qavlo unit found; connect one, or name its port with --port\n" },
        { { "upgrade", "--simulate", "Tessel 4" }, 2, "velmo: upgrade takes one firmware file; try velmo --help\n" },
        { { "upgrade", torqa.file.getFullPathName(), "--pid", "x1" }, 2,
          "velmo: --pid takes a product id from 0 to 16383, not \"x1\"\n" },
    };
    for (auto& c : cases)
    {
        const auto run = velmo (c.args);
        EXPECT_EQ (run.code, c.code) << c.args.joinIntoString (" ");
        EXPECT_EQ (run.err, c.err) << c.args.joinIntoString (" ");
        EXPECT_EQ (run.out, "") << c.args.joinIntoString (" ");
    }
}

TEST (VelmoUpgrade, UsesAUnitAlreadyInUpgradeMode)
{
    SimulatedUnits units;
    auto& unit = units.addUnit (130);
    // Puts the unit in upgrade mode before velmo runs, so the run finds only the upgrade-mode
    // port.
    ASSERT_TRUE (units.switchToUpgradeMode (unit));
    FirmwareFile f (600, "rendo_pro_xs_v3.bin");

    // Its port name no longer tells the product.
    auto run = velmo ({ "upgrade", f.file.getFullPathName() });
    // Without --pid the run stops before sending anything to the unit.
    EXPECT_EQ (run.code, 1);
    EXPECT_EQ (run.err, "velmo: cannot upgrade: Qavlo firmware upgrade MIDI 1: The product cannot be told from the port name; "
                        "give it with --pid\n");
    EXPECT_TRUE (unit.getUpgradeModeMessages().empty());

    run = velmo ({ "upgrade", f.file.getFullPathName(), "--pid", "130" });
    EXPECT_EQ (run.code, 0) << run.err;
    EXPECT_EQ (run.out, "Your firmware has been upgraded!\n");
    // Success is printed before the simulated unit has finished, so the test waits for it to
    // settle before reading the flash report.
    ASSERT_TRUE (unit.waitUntilSettled (5000));
    EXPECT_EQ (units.reportText(), flashedLineFor (f.bytes) + "\n");
    // The erase code of product 130 went out.
    EXPECT_EQ (hexOf (unit.getUpgradeModeMessages()[18 + 16]), "9F 07 01");
}

TEST (VelmoUpgrade, RefusesWhenSeveralUnitsAreInUpgradeMode)
{
    // Which one is meant cannot be told, named or not: nothing is sent to either.
    SimulatedUnits units;
    auto& tessel = units.addUnit (102);
    auto& rendo = units.addUnit (130);
    ASSERT_TRUE (units.switchToUpgradeMode (tessel));
    ASSERT_TRUE (units.switchToUpgradeMode (rendo));
    FirmwareFile f (600, "rendo_pro_xs_v3.bin");

    // Both runs fail the same way, whether given only --pid or --pid with the shared upgrade port
    // name, since that name fits both units.
    for (auto args : { juce::StringArray { "upgrade", f.file.getFullPathName(), "--pid", "130" },
                       juce::StringArray { "upgrade", f.file.getFullPathName(), "--pid", "130", "--port",
                                           sim::UpgradableUnit::upgradePortName() } })
    {
        const auto run = velmo (args);
        EXPECT_EQ (run.code, 1);
        EXPECT_EQ (run.err, "velmo: cannot upgrade: " + sim::UpgradableUnit::upgradePortName()
                                + ": Connect ONLY the device you want to update.\n");
    }
    EXPECT_TRUE (tessel.getUpgradeModeMessages().empty());
    EXPECT_TRUE (rendo.getUpgradeModeMessages().empty());
}

TEST (VelmoUpgrade, ReportsTheUnitsAnswerToReset)
{
    SimulatedUnits units;
    auto& unit = units.addUnit (102);
    ASSERT_TRUE (units.switchToUpgradeMode (unit));
    sim::UpgradeFaults faults;
    // With this fault the unit answers its reset so that the command exits with 1, quoting the
    // unit's message on stderr after the progress output.
    faults.resetVelocity127 = true;
    unit.setUpgradeFaults (faults);
    FirmwareFile f (600);

    const auto port = unit.getPortName(); // the unit restarts under its normal name
    const auto run = velmo ({ "upgrade", f.file.getFullPathName(), "--port", port, "--pid", "102" });
    EXPECT_EQ (run.code, 1);
    EXPECT_EQ (run.out, "");
    EXPECT_TRUE (run.err.endsWith ("\nvelmo: cannot upgrade: " + port + ": Your firmware has been upgraded! Power off your unit and "
                                   "wait for 5 seconds, then turn back on for changes to take effect\n"))
        << run.err;
}
