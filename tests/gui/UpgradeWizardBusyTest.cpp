#include "../ScopedEnvironmentVariable.h"
#include "MessageLoop.h"
#include "QuitDuringUpgrade.h"
#include "UpgradeWizardSupport.h"
#include "qavlo_UpgradeActivity.h"

#include <gtest/gtest.h>

// While a step of the wizard works, nothing may cut it short or run beside it: not a second
// step started from a button, and not the application quitting.
using namespace upgradetest;
using namespace wizardtest;

namespace
{
// Answers the wizard's dialogs from the script; onBox is told of each box that waits for an
// answer while it is open, as a person who asks to quit at that moment would be.
struct ScriptedWithHook : ScriptedDialogs
{
    std::function<void (const juce::String& what)> onBox;

    void tell (const juce::String& kind, const juce::String& title)
    {
        if (onBox != nullptr)
            onBox (kind + "|" + title);
    }
    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) override
    {
        ScriptedDialogs::showMessage (icon, title, message);
        tell ("sync", title);
    }
    juce::File chooseFileToOpen (const juce::String& title, const juce::String& patterns, const juce::File& start) override
    {
        tell ("open", title);
        return ScriptedDialogs::chooseFileToOpen (title, patterns, start);
    }
    int runModal (juce::DialogWindow::LaunchOptions& options) override
    {
        tell ("modal", options.dialogTitle);
        return ScriptedDialogs::runModal (options);
    }
};

struct UpgradeWizardBusy : ::testing::Test
{
    std::shared_ptr<ScriptedWithHook> dialogs = std::make_shared<ScriptedWithHook>();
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

// The box a request to quit opened, if one is up.
juce::AlertWindow* quitBox()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (alert->isVisible() && alert->getName() == "Tessel Velmo" && alert->isCurrentlyModal (false))
                return alert;
    return nullptr;
}

// Asks to quit as the editor's window does, of its size but off-centre on the screen, and
// counts the quits.
struct Editor
{
    Editor()
    {
        window.setBounds (150, 120, 979, 473);
        window.setVisible (true);
    }
    QuitDecision askToQuit() { return requestQuit (&window, [this] { ++quits; }); }
    // Whether the quit box is up, centred over this window.
    bool boxIsCentred()
    {
        auto* box = quitBox();
        return box != nullptr && box->getScreenBounds().getCentre().getDistanceFrom (window.getScreenBounds().getCentre()) <= 2;
    }
    // Clicks the box's button and waits until the box has gone, its answer carried out. The
    // program's own loop: this may run inside a step.
    void answer (const juce::String& button)
    {
        juce::Component::SafePointer<juce::AlertWindow> box (quitBox());
        if (box == nullptr)
            return;
        box->triggerButtonClick (button);
        for (int turn = 0; turn < 1000 && box != nullptr; ++turn)
            messageloop::pump (10);
    }

    juce::DocumentWindow window { "Editor", juce::Colours::grey, 0 };
    int quits = 0;
};

const char* nameOf (QuitDecision d)
{
    switch (d)
    {
        case QuitDecision::quit:    return "quit";
        case QuitDecision::refused: return "refused";
        case QuitDecision::asked:   return "asked";
    }
    return "?";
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

// A request to quit follows what the unit goes through, not what the wizard shows: refused
// while it is erased or written, asked about while it sits erased between two steps, and let
// through while it is untouched or flashed, whatever box waits for the user meanwhile.
TEST_F (UpgradeWizardBusy, QuitFollowsTheUnitThroughAManualRun)
{
    // Real waits for the upgrade-mode port and a unit that takes a moment per block, so that
    // the erase and the upload last long enough to be seen.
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
    Editor editor;

    // Each moment the user asked to quit, with what came of it; an open question is answered
    // "Stay", so that the next moment starts with no box up.
    juce::StringArray moments;
    const auto askAt = [&] (const juce::String& moment)
    {
        const auto decision = editor.askToQuit();
        moments.add (moment + " -> " + nameOf (decision));
        if (decision == QuitDecision::asked)
        {
            EXPECT_TRUE (editor.boxIsCentred()) << moment;
            editor.answer ("Stay");
        }
    };
    dialogs->onBox = askAt;

    // While the unit is busy: once per phase, and the refusal box checked while it is up.
    juce::String busyPhase;
    bool refusalCentred = false;
    int refusalsShown = 0;
    Watch person ([&]
    {
        const auto heading = w.wizard.getHeadingLabel().getText();
        juce::String phase;
        if (busyPhase == "erase" && w.wizard.isStepRunning())
            phase = "erasing";
        else if (busyPhase == "upload" && heading == "Installing...")
            phase = "writing";
        else if (busyPhase == "upload" && heading == "Firmware Upgrade" && unit.getFlashCount() == 1)
            phase = "pause after the flash";
        if (phase.isEmpty() || moments.joinIntoString (",").contains (phase))
            return;
        dialogs->onBox = nullptr;
        askAt (phase);
        dialogs->onBox = askAt;
        if (phase == "writing")
        {
            refusalCentred = editor.boxIsCentred();
            editor.askToQuit();   // asked again: the same box, brought to the front
            refusalsShown = alertsShownTitled ("Tessel Velmo");
        }
    });

    askAt ("wizard open");
    w.clickStep (0);
    busyPhase = "erase";
    w.clickStep (1);
    busyPhase = {};
    askAt ("erased, between steps");
    w.clickStep (2);
    w.clickStep (3);
    busyPhase = "upload";
    w.clickStep (4);
    busyPhase = {};

    EXPECT_EQ (moments, juce::StringArray ({ "wizard open -> quit",
                                             "modal|Choose Your Qavlo Device -> quit",
                                             "erasing -> refused",
                                             "erased, between steps -> asked",
                                             "modal|Choose Your Qavlo Device -> asked",
                                             "open|Choose The Firmware File -> asked",
                                             "writing -> refused",
                                             "sync|Firmware Upgrade Success -> quit",
                                             "pause after the flash -> quit" }));
    EXPECT_EQ (editor.quits, 4);   // "Stay" quit nothing
    EXPECT_TRUE (refusalCentred);
    EXPECT_EQ (refusalsShown, 1);
    // The refusal does not outlive the flash it speaks of.
    EXPECT_TRUE (pumpUntil ([] { return quitBox() == nullptr; }));
    EXPECT_EQ (unit.getFlashCount(), 1);
    ASSERT_TRUE (unit.waitUntilSettled (5000));   // it reports the flash as it restarts
    EXPECT_TRUE (units.reportText().contains (flashedLineFor (image.bytes)));
}

// Erased, a quit asks, and the answer holds; once the wizard closes, the units it told to
// restart are no longer erased, and a quit goes through.
TEST_F (UpgradeWizardBusy, AQuitWhileErasedIsTheUsersChoice)
{
    units.addUnit (102);
    dialogs->modalScript = takePreselection;
    Editor editor;
    {
        OpenWizard w (102, false);
        w.clickStep (0);
        w.clickStep (1);
        ASSERT_EQ (w.wizard.getCurrentStep(), 1);

        for (const auto& [answer, quits] : { std::pair { "Stay", 0 }, std::pair { "Quit", 1 } })
        {
            EXPECT_EQ (editor.askToQuit(), QuitDecision::asked);
            EXPECT_EQ (editor.askToQuit(), QuitDecision::asked);   // the same box, in front
            EXPECT_EQ (alertsShownTitled ("Tessel Velmo"), 1);
            EXPECT_TRUE (editor.boxIsCentred());
            EXPECT_EQ (editor.quits, 0) << "quit before the answer";
            editor.answer (answer);
            EXPECT_EQ (editor.quits, quits) << answer;
        }
    }
    EXPECT_EQ (editor.askToQuit(), QuitDecision::quit);
}

// With the unit untouched, the boxes of step 4 wait for the user and nothing more: the one that
// says the firmware server cannot be reached, and the file chooser.
TEST_F (UpgradeWizardBusy, Step4BoxesDoNotHoldAQuitUp)
{
    units.addUnit (102);
    const ScopedEnvironmentVariable noServer ("QAVLO_FIRMWARE_URL", "http://127.0.0.1:1/");
    Editor editor;
    for (bool online : { true, false })
    {
        OpenWizard w (102, online);
        juce::StringArray decisions;
        dialogs->onBox = [&] (const juce::String& what) { decisions.add (what + " -> " + nameOf (editor.askToQuit())); };
        w.wizard.doStep4();
        auto expected = juce::StringArray ("open|Choose The Firmware File -> quit");
        if (online)
            expected.insert (0, "sync|Firmware Upgrade -> quit");
        EXPECT_EQ (decisions, expected) << (online ? "online" : "offline");
    }
    EXPECT_EQ (quitBox(), nullptr);
}
