#include "../FirmwareServerFixture.h"
#include "UpgradeWizardSupport.h"
#include "qavlo_FirmwareSelectComponent.h"

#include <gtest/gtest.h>

// Step 4 online: the firmware comes from a real HTTP server on this machine.
using namespace upgradetest;
using namespace wizardtest;

namespace
{
struct UpgradeWizardOnline : ::testing::Test
{
    ScopedScriptedDialogs dialogs;
    ScopedWizardModes modes;
    ScopedShortUpgradeModeWaits shortWaits;
    SimulatedUnits units;
    firmwaretest::FirmwareServer server;
    std::vector<std::uint8_t> image = FirmwareFile (1500).bytes;
    juce::String digest;
    juce::StringArray offered;   // what the firmware chooser showed

    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning());
        digest = server.addImage ("images/t4_107.bin", image);
        dialogs->modalScript = [this] (juce::Component& content)
        {
            if (auto* chooser = dynamic_cast<qavlo::FirmwareSelectComponent*> (&content))
            {
                for (int i = 0; i < chooser->getComboBox().getNumItems(); ++i)
                    offered.add (chooser->getComboBox().getItemText (i));
                return 1;
            }
            return takePreselection (content);
        };
    }

    void serve (const juce::String& fw, const juce::String& sha256 = {})
    {
        server.addList ("firmware.xml", { { "103", "Tessel 5", "2.00", "images/t5.bin" },
                                          { "102", "Tessel 4", "1.07", fw, sha256 } });
    }

    // Key A, then Connect: the whole run.
    void runAutomatically (OpenWizard& w)
    {
        w.press ('A');
        w.clickStep (0);
    }
};
} // namespace

TEST_F (UpgradeWizardOnline, FlashesTheChosenServerImage)
{
    auto& unit = units.addUnit (102);
    serve ("images/t4_107.bin", digest.toUpperCase());
    OpenWizard w (102, true);
    runAutomatically (w);

    EXPECT_EQ (offered, juce::StringArray ("Tessel 4 V1.07"));
    EXPECT_EQ (dialogs->summary(), juce::StringArray ("modal|Choose Your Qavlo Device|", "modal|Choose Your Qavlo Device|",
                                                      "modal|Firmware Version|"));
    EXPECT_EQ (unit.getFlashCount(), 1);
    ASSERT_TRUE (unit.waitUntilSettled (5000));   // it reports the flash as it restarts
    EXPECT_TRUE (units.reportText().contains (flashedLineFor (image)));
    EXPECT_EQ (qavlo::_num_UpgradeSuccess, 1);
    EXPECT_FALSE (w.wizard.getFirmwareFile().exists());   // the download was a temporary file
}

TEST_F (UpgradeWizardOnline, AFailedDownloadIsReportedAndNothingIsFlashed)
{
    auto& unit = units.addUnit (102);
    FirmwareFile local (512, "t4_local.bin");
    struct Case
    {
        const char* name;
        juce::String fw, sha256;
    };
    const Case cases[] { { "missing image", "images/none.bin", {} },
                         { "wrong digest", "images/t4_107.bin", juce::String::repeatedString ("0", 64) } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        serve (c.fw, c.sha256);
        {
            OpenWizard w (102, true);
            // An image loaded earlier stays unsent when the download fails.
            dialogs->filesToOpen.push_back (local.file);
            w.press ('M');
            w.wizard.doStep4();
            ASSERT_EQ (w.wizard.getHandler()->getSize(), 512);

            // Connect is locked while an image waits for its upload: the run starts from the code.
            dialogs->shown.clear();
            w.press ('A');
            w.wizard.doStep1();
            ASSERT_EQ (dialogs->shown.size(), 4u);
            EXPECT_EQ (dialogs->summary(), juce::StringArray ("modal|Choose Your Qavlo Device|", "modal|Choose Your Qavlo Device|",
                                                              "modal|Firmware Version|",
                                                              "sync|Firmware Download|Could not download firmware file"));
            EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (w.wizard.getCurrentStep(), 2);
            qavlo::bAuto = false;
        }
        EXPECT_EQ (unit.getFlashCount(), 0);
        ASSERT_TRUE (unit.waitUntilSettled (5000));   // back in normal mode for the next case
    }
}

TEST_F (UpgradeWizardOnline, TurnsToALocalFileWhenTheServerOffersNothing)
{
    // No list for this product, then no server at all: the file dialog, without a message.
    server.addList ("firmware.xml", { { "103", "Tessel 5", "2.00", "images/t5.bin" } });
    OpenWizard w (102, true);
    w.wizard.doStep4();
    EXPECT_EQ (dialogs->summary(), juce::StringArray ("open|Choose The Firmware File|*.bin"));

    server.stop();
    dialogs->shown.clear();
    w.wizard.doStep4();
    EXPECT_EQ (dialogs->summary(), juce::StringArray ("open|Choose The Firmware File|*.bin"));
}

TEST_F (UpgradeWizardOnline, KeyMBeforeStep4TakesALocalFileForThisRunOnly)
{
    serve ("images/t4_107.bin");
    OpenWizard w (102, true);
    w.wizard.doStep4();
    EXPECT_EQ (dialogs->last()->title, "Firmware Version");

    w.press ('M');
    w.wizard.doStep4();
    EXPECT_EQ (dialogs->last()->title, "Choose The Firmware File");
    EXPECT_EQ (w.wizard.getStepButton (3).getButtonText(), "Select Version");

    // Step 1 brings the server back.
    units.addPlainPort (sim::SimulatedUnit::normalPortName (102));
    w.wizard.doStep1();
    dialogs->shown.clear();
    w.wizard.doStep4();
    EXPECT_EQ (dialogs->summary(), juce::StringArray ("modal|Firmware Version|"));
}
