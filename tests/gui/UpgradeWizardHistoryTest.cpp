/*
 * Tests that each upload the wizard makes is recorded in the upgrade history with the product,
 * port, image source, version, size, SHA-256 and outcome, reading the records back through
 * PrivateHistory. They also cover a history that cannot be written, which is reported in a box
 * while the flash still goes ahead, and a unit that vanishes mid-upload, which gives a box naming
 * its port and a record marked "interrupted". Every modal dialog is answered with 1 by the
 * fixture.
 */
#include "../FirmwareServerFixture.h"
#include "../PrivateHistory.h"
#include "UpgradeWizardSupport.h"

#include <gtest/gtest.h>

// The wizard's uploads in the upgrade history.
using namespace upgradetest;
using namespace wizardtest;

namespace
{
struct UpgradeWizardHistory : ::testing::Test
{
    ScopedScriptedDialogs dialogs;
    ScopedWizardModes modes;
    SimulatedUnits units;

    // Returning 1 accepts each modal chooser with whatever it holds.
    void SetUp() override { dialogs->modalScript = [] (juce::Component&) { return 1; }; }
};
} // namespace

TEST_F (UpgradeWizardHistory, KeepsEachUploadWithWhereItsImageCameFrom)
{
    // The history is set up before any wizard runs, so that both uploads land in it.
    PrivateHistory history;
    auto& unit = units.addUnit (102);
    firmwaretest::FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    const auto served = FirmwareFile (1500).bytes;
    server.addImage ("images/t4_107.bin", served);
    // The list maps product 102 to version 1.07 and to the image path added just above.
    server.addList ("firmware.xml", { { "102", "Tessel 4", "1.07", "images/t4_107.bin" } });
    {
        OpenWizard w (102, true);
        // Key A and then Connect run the whole upgrade automatically.
        w.press ('A');
        w.clickStep (0);
    }
    // The unit must have settled back after the first flash before the second run starts.
    ASSERT_TRUE (unit.waitUntilSettled (10000));

    FirmwareFile local (700, "t4_v2.bin");
    sim::UpgradeFaults faults;
    // A silent erase makes the second upload end with "Could not erase existing firmware".
    faults.silentErase = true;
    unit.setUpgradeFaults (faults);
    dialogs->filesToOpen.push_back (local.file);
    {
        OpenWizard w (102, false);   // automatic mode outlives a wizard
        w.clickStep (0);
    }

    const auto records = history.records();
    ASSERT_EQ (records.size(), 2u);
    // The server image is recorded under the server address plus its path, with version "1.07".
    // The local file is recorded under its full path with an empty version.
    const struct { juce::String source, version; const std::vector<std::uint8_t>& bytes; juce::String outcome; } expected[] {
        { server.address() + "images/t4_107.bin", "1.07", served, "Your firmware has been upgraded!" },
        { local.file.getFullPathName(), "", local.bytes, "Could not erase existing firmware" },
    };
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& r = records[i];
        EXPECT_EQ (r.productName + " " + juce::String (r.productId), "Tessel 4 102");
        EXPECT_EQ (r.port, sim::SimulatedUnit::normalPortName (102));
        EXPECT_EQ (r.source, expected[i].source);
        EXPECT_EQ (r.version, expected[i].version);
        EXPECT_EQ (r.bytes, (juce::int64) expected[i].bytes.size());
        // The digest is worked out from the same bytes the file or server held, so it only matches
        // if the whole image was recorded.
        EXPECT_EQ (r.sha256, qavlo::sha256Hex (expected[i].bytes.data(), expected[i].bytes.size()));
        EXPECT_EQ (r.outcome, expected[i].outcome);
    }
}

TEST_F (UpgradeWizardHistory, AHistoryThatCannotBeWrittenIsSaidAndTheUpgradeGoesOn)
{
    const juce::TemporaryFile blocker;   // a file where the history's folder should be
    ASSERT_TRUE (blocker.getFile().replaceWithText ("not a folder"));
    // The settings root is pointed at a plain file, so the history folder cannot be made beneath
    // it.
    const ScopedEnvironmentVariable root ("VELMO_SETTINGS_ROOT", blocker.getFile().getFullPathName());
    auto& unit = units.addUnit (102);
    FirmwareFile image (700, "t4_v2.bin");
    dialogs->filesToOpen.push_back (image.file);
    OpenWizard w (102, false);
    w.press ('A');
    w.clickStep (0);

    ASSERT_TRUE (unit.waitUntilSettled (10000));   // it reports the flash as it restarts
    EXPECT_EQ (unit.getFlashCount(), 1);
    EXPECT_TRUE (units.reportText().contains (flashedLineFor (image.bytes)));
    // The full summary is printed when the message is missing, to show which boxes did appear.
    EXPECT_TRUE (dialogs->summary().contains ("async|Upgrade History|The upgrade history could not be written to "
                                              + qavlo::upgradeHistoryFile().getFullPathName()))
        << dialogs->summary().joinIntoString ("\n");
}

// A unit pulled out mid-upload: the box names its port and says how to flash it again, and the
// history says the upload was interrupted.
TEST_F (UpgradeWizardHistory, AUnitPulledOutMidUploadIsNamedAndTheHistorySaysInterrupted)
{
    PrivateHistory history;
    auto& unit = units.addUnit (102);
    sim::UpgradeFaults pulled;
    // The unit vanishes at block 1, partway through the 1500-byte upload.
    pulled.vanishAtBlock = 1;
    unit.setUpgradeFaults (pulled);
    FirmwareFile local (1500, "t4_v2.bin");
    dialogs->filesToOpen.push_back (local.file);
    {
        OpenWizard w (102, false);
        w.press ('A');
        w.clickStep (0);
    }

    juce::String box;
    // If several error boxes appear, the last one's text is the one checked.
    for (auto& shown : dialogs->shown)
        if (shown.title == "Firmware Upgrade Error")
            box = shown.text;
    EXPECT_TRUE (box.startsWith ("Qavlo firmware upgrade")) << box;
    EXPECT_TRUE (box.contains (": The unit was disconnected during the upload\n\nPlug it in again: it comes back in "
                               "firmware upgrade mode. Then press T")) << box;
    const auto records = history.records();
    ASSERT_EQ (records.size(), 1u);
    EXPECT_EQ (records[0].outcome, "interrupted");
}
