#include "../FirmwareServerFixture.h"
#include "UpgradeWizardSupport.h"
#include "qavlo_FirmwareSelectComponent.h"
#include "qavlo_HttpFetch.h"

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

    // A file dialog opened afterwards starts in the user's folder, not at that file's name.
    w.press ('M');
    w.wizard.doStep4();
    EXPECT_EQ (dialogs->lastStartLocation, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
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

TEST_F (UpgradeWizardOnline, SaysWhyNoListCameThenOffersAFileFromTheHomeFolder)
{
    const qavlo::ScopedNetworkTimeouts quick ({ 300, 300, 300 });
    const auto expectReasonThenFileDialog = [this] (const juce::String& why)
    {
        EXPECT_EQ (dialogs->summary(), juce::StringArray ("sync|Firmware Upgrade|" + why + "\nChoose a firmware file on this computer instead.",
                                                          "open|Choose The Firmware File|*.bin"));
        EXPECT_EQ (dialogs->lastStartLocation, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
        dialogs->shown.clear();
    };

    // No firmware for this product; a server that accepts the request and never answers; no server.
    server.addList ("firmware.xml", { { "103", "Tessel 5", "2.00", "images/t5.bin" } });
    OpenWizard w (102, true);
    w.wizard.doStep4();
    expectReasonThenFileDialog ("The firmware server offers no firmware for this unit.");

    server.answerSilently();
    w.wizard.doStep4();
    expectReasonThenFileDialog ("The firmware server did not answer in time.");

    server.stop();
    w.wizard.doStep4();
    expectReasonThenFileDialog ("The firmware server could not be reached.");
}

TEST_F (UpgradeWizardOnline, EscapeStopsADownloadThatWaitsForItsAnswer)
{
    auto& unit = units.addUnit (102);
    // The server keeps silent for a minute and would then send the image.
    serve ("silent/images/t4_107.bin");
    OpenWizard w (102, true);
    auto confirm = dialogs->modalScript;
    dialogs->modalScript = [&w, confirm] (juce::Component& content)
    {
        // Escape arrives once the download has started.
        if (dynamic_cast<qavlo::FirmwareSelectComponent*> (&content) != nullptr)
            juce::MessageManager::callAsync ([&w] { w.press (juce::KeyPress::escapeKey); });
        return confirm (content);
    };
    runAutomatically (w);

    // Stopped by the user: no failure box, no upload, and automatic mode ends.
    EXPECT_EQ (dialogs->summary(), juce::StringArray ("modal|Choose Your Qavlo Device|", "modal|Choose Your Qavlo Device|",
                                                      "modal|Firmware Version|"));
    EXPECT_EQ (unit.getFlashCount(), 0);
    EXPECT_TRUE (qavlo::bEsc);
    EXPECT_EQ (w.wizard.getCurrentStep(), 2);
    EXPECT_FALSE (w.wizard.getFirmwareFile().exists());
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
