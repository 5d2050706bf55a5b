#include "../FirmwareServerFixture.h"
#include "ContentComponent.h"
#include "DeviceSelectHelper.h"
#include "Screenshots.h"
#include "Simulation.h"
#include "StoreSnapshot.h"
#include "UpgradeWizardSupport.h"

#include <gtest/gtest.h>
#include <sstream>

// The wizard as a person meets it: opened from the editor's "Firmware Upgrade" in real windows,
// the real message boxes and choosers, keys delivered the way the window system delivers them.
using namespace wizardtest;

namespace
{
// Plays the person while the editor's button callback runs the wizard's modal loops: each step
// waits for its moment and acts once. A run that gets stuck is ended, so the test can fail.
class Person : public juce::Timer
{
public:
    void then (const juce::String& what, std::function<bool()> step) { steps.push_back ({ what, std::move (step) }); }

    void start (int deadlineMs)
    {
        deadline = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;
        startTimer (50);
    }

    void timerCallback() override
    {
        if (gaveUp)
            giveUp();   // again: the unwinding steps may open more dialogs
        else if (next < steps.size() && steps[next].second())
            ++next;
        if (next == steps.size())
            stopTimer();
        else if (juce::Time::getMillisecondCounter() > deadline)
            giveUp();
    }

    bool finished() const { return next == steps.size(); }
    juce::String stuckAt() const { return finished() ? juce::String() : steps[next].first; }

private:
    void giveUp()
    {
        gaveUp = true;
        qavlo::bAuto = false;
        qavlo::bEsc = true;
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    }

    std::vector<std::pair<juce::String, std::function<bool()>>> steps;
    size_t next = 0;
    juce::uint32 deadline = 0;
    bool gaveUp = false;
};

juce::AlertWindow* modalAlertTitled (const juce::String& title)
{
    auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    return alert != nullptr && alert->getName() == title ? alert : nullptr;
}

bool clickButtonIn (juce::Component& parent, const juce::String& text)
{
    for (auto* button : findChildren<juce::TextButton> (parent))
        if (button->getButtonText() == text)
        {
            button->triggerClick();
            return true;
        }
    return false;
}

// A key as the window system hands it over: to whatever holds the keyboard focus.
void typeKey (juce::Component& window, const juce::KeyPress& key)
{
    if (auto* peer = window.getPeer())
        peer->handleKeyPress (key);
}

struct WizardFromTheEditor : ::testing::Test
{
    StoreSnapshot saved;
    juce::String savedDevice = g_lastSelectedDevice;
    ScopedWizardModes modes;
    std::ostringstream unitReport;
    Person person;
    qavlo::FirmwareUpgradeWindow* window = nullptr;

    void SetUp() override
    {
        resetStoreToStartState();
        g_lastSelectedDevice = {};
        ASSERT_TRUE (sim::installSimulation ("Tessel 4", unitReport).wasOk());
    }
    void TearDown() override
    {
        closeAllDialogs();
        sim::removeSimulation();
        saved.restore();
        g_lastSelectedDevice = savedDevice;
    }

    // The person's first moves: OK in the hub warning, then the wizard's window is there.
    void openTheWizard()
    {
        person.then ("the hub warning", []
        {
            auto* alert = modalAlertTitled ("Firmware Upgrader about to start");
            return alert != nullptr && clickButtonIn (*alert, "OK");
        });
        person.then ("the wizard's window", [this]
        {
            window = findTopLevel<qavlo::FirmwareUpgradeWindow>();
            return window != nullptr && window->isCurrentlyModal() && window->isShowing();
        });
    }
    // The last: automatic mode off, and the window's close button.
    void closeTheWizard()
    {
        person.then ("automatic mode off", [this]
        {
            typeKey (*window, juce::KeyPress ('a'));
            return ! qavlo::bAuto;
        });
        person.then ("closing", [this]
        {
            window->getPeer()->handleUserClosingWindow();
            return ! window->isVisible();
        });
    }
};
} // namespace

TEST_F (WizardFromTheEditor, OpensOverTheEditorAndTakesKeysAtOnce)
{
    ContentComponent editor;
    bool autoAfterKeyA = false;
    openTheWizard();
    person.then ("key A without a click", [&]
    {
        typeKey (*window, juce::KeyPress ('a'));
        autoAfterKeyA = qavlo::bAuto;
        return true;
    });
    person.then ("the refused close", [&]
    {
        // In automatic mode the window stays.
        window->getPeer()->handleUserClosingWindow();
        return window->isShowing();
    });
    person.then ("the picture", [&] { return writeSnapshot (*window, "wizard-start.png"); });
    closeTheWizard();
    person.start (20000);

    click (*editor.getCommandButton ("Firmware Upgrade"));

    EXPECT_TRUE (person.finished()) << "stuck at " << person.stuckAt();
    EXPECT_TRUE (autoAfterKeyA);
    EXPECT_FALSE (qavlo::bAuto);
    EXPECT_EQ (findTopLevel<qavlo::FirmwareUpgradeWindow>(), nullptr);
}

// The whole path: "Firmware Upgrade" on a Tessel 4, key A and Connect; the automatic run takes
// the list from the firmware server and flashes its newest image, wherever the list puts it.
TEST_F (WizardFromTheEditor, AutomaticRunFlashesTheServersNewestImage)
{
    firmwaretest::FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    // The first entry is not the newest: the wizard takes the newest, as velmo --online does.
    const auto firstOffered = upgradetest::FirmwareFile (3000).bytes;
    const auto newest = upgradetest::FirmwareFile (2000).bytes;
    server.addImage ("images/t4_19.bin", firstOffered);
    server.addImage ("images/t4_110.bin", newest);
    server.addList ("firmware.xml", { { "102", "Tessel 4", "1.9", "images/t4_19.bin" },
                                      { "102", "Tessel 4", "1.10", "images/t4_110.bin" } });

    ContentComponent editor;
    auto* unit = dynamic_cast<sim::UpgradableUnit*> (sim::installedUnit());
    ASSERT_NE (unit, nullptr);
    // A unit takes a moment to write each block; meanwhile the window gets painted.
    sim::UpgradeFaults writingTakesTime;
    writingTakesTime.answerDelayMs = 40;
    unit->setUpgradeFaults (writingTakesTime);
    auto wizard = [this] { return window->getWizard(); };

    openTheWizard();
    person.then ("key A, then Connect", [&]
    {
        typeKey (*window, juce::KeyPress ('A'));
        wizard()->getStepButton (0).triggerClick();
        return true;
    });
    person.then ("the upload", [&]
    {
        return wizard()->getHeadingLabel().getText() == "Installing..." && writeSnapshot (*window, "wizard-upload.png");
    });
    person.then ("the success", [&] { return wizard()->getCurrentStep() == 4 && writeSnapshot (*window, "wizard-end.png"); });
    person.then ("the end of the run", [&]
    {
        return wizard()->getCurrentStep() == -1 && wizard()->getSelectedPort().isEmpty();
    });
    closeTheWizard();
    person.start (60000);

    click (*editor.getCommandButton ("Firmware Upgrade"));

    EXPECT_TRUE (person.finished()) << "stuck at " << person.stuckAt();
    EXPECT_EQ (unit->getFlashCount(), 1);
    ASSERT_TRUE (unit->waitUntilSettled (5000));
    EXPECT_TRUE (juce::String (unitReport.str()).contains (upgradetest::flashedLineFor (newest)));
}
