#include "QuitDuringUpgrade.h"
#include "UpgradeWizardSupport.h"
#include "qavlo_UpgradeActivity.h"

#include <gtest/gtest.h>
#include <map>

// While a step of the wizard works, nothing may cut it short or run beside it: not a second
// step started from a button, and not the application quitting.
using namespace upgradetest;
using namespace wizardtest;

namespace
{
// Answers the wizard's dialogs from the script, but also shows the boxes that wait for nobody
// as JUCE does, so that a real box is on screen while the upload goes on.
struct ScriptedWithRealAsyncBoxes : ScriptedDialogs
{
    void showMessageAsync (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) override
    {
        ScriptedDialogs::showMessageAsync (icon, title, message);
        makeJuceDialogs()->showMessageAsync (icon, title, message);
    }
};

struct UpgradeWizardBusy : ::testing::Test
{
    std::shared_ptr<ScriptedWithRealAsyncBoxes> dialogs = std::make_shared<ScriptedWithRealAsyncBoxes>();
    ScopedWizardModes modes;
    ScopedShortUpgradeModeWaits shortWaits;
    SimulatedUnits units;

    void SetUp() override { setDialogs (dialogs); }
    void TearDown() override
    {
        closeAllDialogs();
        setDialogs (nullptr);
    }
};

// Calls the action from the message loop, every few milliseconds, for as long as it lives.
struct Watch : juce::Timer
{
    explicit Watch (std::function<void()> f) : action (std::move (f)) { startTimer (5); }
    ~Watch() override { stopTimer(); }
    void timerCallback() override { action(); }
    std::function<void()> action;
};

int alertsShownTitled (const juce::String& title)
{
    int count = 0;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (alert->isVisible() && alert->getName() == title)
                ++count;
    return count;
}
} // namespace

// Step 5 pumps the message loop for a while after the upload, with the buttons of the next
// step enabled again; a click then used to start a step inside the running one, and the
// outer step then overwrote what the inner one did.
TEST_F (UpgradeWizardBusy, StepButtonsStartNothingWhileAStepRuns)
{
    auto& unit = units.addUnit (102);
    FirmwareFile image (1100, "t4_v5.bin");
    dialogs->modalScript = takePreselection;
    dialogs->filesToOpen.push_back (image.file);
    // The wizard's own pauses after the upload, so that a person has the time to click.
    auto pauses = shortPauses();
    pauses.afterSuccessMs = 600;
    pauses.beforeRestartMs = 300;
    pauses.afterRestartMs = 600;
    OpenWizard w (102, false, pauses);
    for (int step = 0; step < 4; ++step)
        w.clickStep (step);
    ASSERT_EQ (w.wizard.getCurrentStep(), 3);

    // Once the success has been shown, every step button is clicked.
    juce::StringArray enabledWhenClicked;
    Watch person ([&]
    {
        if (enabledWhenClicked.isEmpty() && dialogs->last() != nullptr && dialogs->last()->title == "Firmware Upgrade Success")
        {
            enabledWhenClicked.add (w.enabledButtons());
            for (int step = 0; step < 5; ++step)
                w.wizard.getStepButton (step).triggerClick();
        }
    });
    w.clickStep (4);

    ASSERT_EQ (enabledWhenClicked.size(), 1) << "the pause after the upload went by unseen";
    // The step's own dialogs and nothing more: no chooser, no second upload.
    EXPECT_EQ (dialogs->summary(), juce::StringArray ("modal|Choose Your Qavlo Device|", "modal|Choose Your Qavlo Device|",
                                                      "open|Choose The Firmware File|*.bin",
                                                      "sync|Firmware Upgrade Success|Your firmware has been upgraded!"));
    EXPECT_EQ (unit.getFlashCount(), 1);
    ASSERT_TRUE (unit.waitUntilSettled (5000));   // it reports the flash as it restarts
    EXPECT_TRUE (units.reportText().contains (flashedLineFor (image.bytes)));
    EXPECT_EQ (w.wizard.getCurrentStep(), -1);
    EXPECT_EQ (w.enabledButtons(), "10000");
    EXPECT_TRUE (w.wizard.getSelectedPort().isEmpty());

    // Unlocking a step's buttons gives them the pattern of the step the wizard is at.
    w.wizard.updateProgress (1);
    w.wizard.protectUI (true);
    EXPECT_EQ (w.enabledButtons(), "00000");
    w.wizard.protectUI (false);
    EXPECT_EQ (w.enabledButtons(), "11100");

    // Idle again, the buttons work.
    click (w.wizard.getStepButton (0));
    EXPECT_EQ (w.wizard.getCurrentStep(), 0);
}

// A quit asked for while a step works (the erase, the upload, the pauses after it) is refused
// with a box that waits for nobody, and the upload goes on to the end. Once the wizard is
// idle, quitting is allowed again.
TEST_F (UpgradeWizardBusy, QuitIsRefusedWhileAStepWorks)
{
    // Real waits for the upgrade-mode port and a unit that takes a moment per block, so that
    // each phase lasts long enough to be seen.
    qavlo::setUpgradeModeTiming ({});
    auto& unit = units.addUnit (102);
    sim::UpgradeFaults slow;
    slow.answerDelayMs = 20;
    unit.setUpgradeFaults (slow);
    FirmwareFile image (4000, "t4_v6.bin");
    dialogs->modalScript = takePreselection;
    dialogs->filesToOpen.push_back (image.file);
    auto pauses = shortPauses();
    pauses.afterSuccessMs = 600;
    OpenWizard w (102, false, pauses);
    EXPECT_FALSE (refuseQuitDuringUpgrade());

    std::map<juce::String, bool> refusedAt;
    Watch person ([&]
    {
        const auto heading = w.wizard.getHeadingLabel().getText();
        juce::String phase;
        if (w.wizard.getCurrentStep() == 0 && unit.getFlashCount() == 0)
            phase = "erase";
        else if (heading == "Installing...")
            phase = "upload";
        else if (heading == "Firmware Upgrade" && unit.getFlashCount() == 1)
            phase = "pause after the upload";
        if (phase.isNotEmpty() && refusedAt.count (phase) == 0)
            refusedAt[phase] = refuseQuitDuringUpgrade();
    });
    w.press ('A');
    w.clickStep (0);

    const std::map<juce::String, bool> expected { { "erase", true }, { "upload", true }, { "pause after the upload", true } };
    EXPECT_EQ (refusedAt, expected);
    EXPECT_EQ (unit.getFlashCount(), 1);
    ASSERT_TRUE (unit.waitUntilSettled (5000));   // it reports the flash as it restarts
    EXPECT_TRUE (units.reportText().contains (flashedLineFor (image.bytes)));

    const juce::String refusal ("A firmware upgrade is running. Quit when it has finished.");
    for (auto& shown : dialogs->shown)
        if (shown.kind != "modal" && shown.kind != "open")
        {
            EXPECT_EQ (shown.kind, "async");
            EXPECT_EQ (shown.title, "Tessel Velmo");
            EXPECT_EQ (shown.text, refusal);
            EXPECT_EQ (shown.icon, juce::MessageBoxIconType::WarningIcon);
        }
    // The box is still up, nobody has answered it: the upload did not wait for that. The later
    // refusals brought it to the front instead of stacking more boxes.
    EXPECT_EQ (alertsShownTitled ("Tessel Velmo"), 1);

    const auto boxes = dialogs->shown.size();
    EXPECT_FALSE (refuseQuitDuringUpgrade());
    EXPECT_FALSE (qavlo::isUpgradeRunning());
    EXPECT_EQ (dialogs->shown.size(), boxes);
}
