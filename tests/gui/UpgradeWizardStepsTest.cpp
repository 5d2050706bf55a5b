#include "UpgradeWizardSupport.h"

#include <gtest/gtest.h>

// The wizard's five steps against simulated units, every dialog answered by a script.
using namespace upgradetest;
using namespace wizardtest;

namespace
{
const juce::String upgradePortShown ("Qavlo firmware upgrade manager");

struct UpgradeWizard : ::testing::Test
{
    ScopedScriptedDialogs dialogs;
    ScopedWizardModes modes;
    ScopedShortUpgradeModeWaits shortWaits;
    SimulatedUnits units;   // outlives every wizard: a wizard's last act is a message to the units
};
} // namespace

TEST_F (UpgradeWizard, ConnectDecidesByProductPortsAndModes)
{
    const auto tessel4 = sim::SimulatedUnit::normalPortName (102);
    const auto tessel8 = sim::SimulatedUnit::normalPortName (125);
    const juce::String upgradePort ("Qavlo firmware upgrade MIDI 1");
    const juce::String notUpgradable ("This device is not able to be upgraded by this software.");
    const juce::String onlyOne ("Connect ONLY the device you want to update.");
    const juce::String otherProduct ("The current Velmo cannot upgrade for this device.");

    struct Case
    {
        const char* name;
        juce::StringArray ports;
        juce::String chosen;   // as the chooser shows it
        const char* keys;      // pressed after the wizard opened: T test mode, O the requested product only
        juce::String outcome;  // "go <product id>", "ask", or the message shown
    };
    const Case cases[] {
        { "unknown port", { "Synth" }, "Synth", "", notUpgradable },
        { "QAVLO*Midi* port in test mode", { "QAVLO Midi Port" }, "QAVLO Midi Port", "T", "go 101" },
        { "QAVLO*Midi* port otherwise", { "QAVLO Midi Port" }, "QAVLO Midi Port", "", notUpgradable },
        { "upgrade-mode port in test mode", { upgradePort }, upgradePortShown, "T", "go 101" },
        { "two upgrade-mode ports in test mode", { upgradePort, upgradePort + " B" }, upgradePortShown, "T", onlyOne },
        { "upgrade-mode port", { "Synth", upgradePort }, upgradePortShown, "", "ask" },
        { "product port while a unit is in upgrade mode", { tessel4, upgradePort }, tessel4, "", "ask" },
        { "any product", { tessel8 }, tessel8, "", "go 125" },
        { "any product, two of its ports", { tessel8, tessel8 + " 2" }, tessel8, "", onlyOne },
        { "requested product only", { "Synth", tessel8 }, tessel8, "O", otherProduct },
        { "requested product only, it is", { sim::SimulatedUnit::normalPortName (101) },
          sim::SimulatedUnit::normalPortName (101), "O", "go 101" },
        { "requested product only, two ports", { sim::SimulatedUnit::normalPortName (101), sim::SimulatedUnit::normalPortName (101) + " 2" },
          sim::SimulatedUnit::normalPortName (101), "O", onlyOne },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SimulatedUnits bus;
        for (auto& port : c.ports)
            bus.addPlainPort (port);
        dialogs->shown.clear();
        dialogs->modalScript = choosePort (c.chosen);

        OpenWizard w (101);
        for (auto* key = c.keys; *key != 0; ++key)
            w.press (*key);
        w.clickStep (0);

        juce::String outcome;
        if (w.wizard.getCurrentStep() == 0)
            outcome = "go " + juce::String (w.wizard.getCurrentProductId());
        else if (dialogs->last() != nullptr && dialogs->last()->kind == "ask")
            outcome = "ask";
        else if (dialogs->last() != nullptr)
            outcome = dialogs->last()->text;
        EXPECT_EQ (outcome, c.outcome);
        EXPECT_EQ (w.wizard.getSelectedPort(), c.chosen);

        if (c.outcome.startsWith ("go"))
        {
            // The title names the product; Erase is next.
            const auto product = qavlo::Product::getName ((qavlo::Product::PID) c.outcome.getTrailingIntValue());
            EXPECT_EQ (w.window.getName(), w.wizard.getWindowName() + ": " + product);
            EXPECT_EQ (w.enabledButtons(), "11000");
            EXPECT_DOUBLE_EQ (w.wizard.getProgress(), 0.2);
        }
        else
        {
            EXPECT_EQ (w.enabledButtons(), "10000");
            if (c.outcome != "ask")
            {
                EXPECT_EQ (dialogs->last()->title, "Firmware Upgrade");
                EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::InfoIcon);
            }
        }
    }
}

TEST_F (UpgradeWizard, OffersToLetUnitsLeaveUpgradeMode)
{
    auto& stuck = units.addUnit (103);
    auto& next = units.addUnit (102);
    ASSERT_TRUE (units.switchToUpgradeMode (stuck));
    dialogs->modalScript = choosePort (next.getPortName());
    OpenWizard w (102);

    // No: the unit stays in upgrade mode.
    w.clickStep (0);
    ASSERT_NE (dialogs->last(), nullptr);
    EXPECT_EQ (dialogs->last()->kind, "ask");
    EXPECT_EQ (dialogs->last()->title, "Firmware Upgrade");
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (dialogs->last()->text, "It looks like some of your units are already in firmware upgrade mode. \n"
                                      " Do you want to let them leave firmware upgrade mode?");
    EXPECT_EQ (w.wizard.getCurrentStep(), -1);
    EXPECT_TRUE (stuck.isInUpgradeMode());

    // Yes: the reset goes out and the unit restarts normally; nothing more is said.
    dialogs->answers.push_back (true);
    w.clickStep (0);
    EXPECT_EQ (dialogs->last()->kind, "ask");
    ASSERT_TRUE (stuck.waitUntilSettled (5000));
    EXPECT_FALSE (stuck.isInUpgradeMode());
    EXPECT_EQ (stuck.getPortName(), sim::SimulatedUnit::normalPortName (103));

    // A port that stays in upgrade mode whatever it is told: the user is asked to power-cycle.
    units.addPlainPort ("Qavlo firmware upgrade MIDI 1");
    dialogs->answers.push_back (true);
    w.clickStep (0);
    EXPECT_EQ (dialogs->last()->kind, "sync");
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (dialogs->last()->text, "It looks like your device is still in firmware upgrade mode. \n"
                                      "Please turn off and turn on the device and try again.");

    // Automatic mode answers yes without asking.
    dialogs->shown.clear();
    w.press ('A');
    w.clickStep (0);
    EXPECT_EQ (dialogs->summary(), juce::StringArray ("sync||Warning: Cannot find target unit!", "modal|Choose Your Qavlo Device|",
                                                      "sync|Firmware Upgrade|It looks like your device is still in firmware upgrade mode. \n"
                                                      "Please turn off and turn on the device and try again."));
}

TEST_F (UpgradeWizard, UpgradesAUnitStepByStep)
{
    auto& unit = units.addUnit (102);
    FirmwareFile image (1300, "t4_v2.bin");
    dialogs->modalScript = takePreselection;
    dialogs->filesToOpen.push_back (image.file);
    OpenWizard w (102);
    EXPECT_EQ (w.enabledButtons(), "10000");

    w.clickStep (0);
    EXPECT_EQ (w.wizard.getCurrentStep(), 0);
    EXPECT_EQ (w.wizard.getSelectedPort(), unit.getPortName());
    EXPECT_EQ (w.window.getName(), "Firmware Upgrade: Tessel 4");

    w.clickStep (1);
    EXPECT_EQ (w.wizard.getCurrentStep(), 1);
    EXPECT_TRUE (unit.isInUpgradeMode());
    EXPECT_EQ (w.enabledButtons(), "11100");

    w.clickStep (2);
    EXPECT_EQ (w.wizard.getCurrentStep(), 2);
    EXPECT_EQ (w.wizard.getUpgradePort(), "Qavlo firmware upgrade MIDI 1");
    ASSERT_NE (w.wizard.getHandler(), nullptr);
    EXPECT_TRUE (w.wizard.getHandler()->isOpen());
    EXPECT_EQ (w.enabledButtons(), "01110");

    w.clickStep (3);
    EXPECT_EQ (w.wizard.getCurrentStep(), 3);
    EXPECT_EQ (w.wizard.getFirmwareFile(), image.file);
    EXPECT_EQ (w.wizard.getHandler()->getSize(), 1300);
    EXPECT_EQ (w.enabledButtons(), "00111");
    EXPECT_DOUBLE_EQ (w.wizard.getProgress(), 0.8);

    w.clickStep (4);
    EXPECT_EQ (dialogs->summary(), juce::StringArray ("modal|Choose Your Qavlo Device|", "modal|Choose Your Qavlo Device|",
                                                      "open|Choose The Firmware File|*.bin",
                                                      "sync|Firmware Upgrade Success|Your firmware has been upgraded!"));
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::InfoIcon);
    ASSERT_TRUE (unit.waitUntilSettled (5000));   // it reports the flash as it restarts
    EXPECT_TRUE (units.reportText().contains (flashedLineFor (image.bytes)));
    EXPECT_EQ (unit.getFlashCount(), 1);

    // Back to the start for the next unit.
    EXPECT_EQ (w.wizard.getCurrentStep(), -1);
    EXPECT_EQ (w.enabledButtons(), "10000");
    EXPECT_EQ (w.window.getName(), "Firmware Upgrade");
    EXPECT_EQ (w.wizard.getHeadingLabel().getText(), "Firmware Upgrade");
    EXPECT_TRUE (w.wizard.getSelectedPort().isEmpty() && w.wizard.getUpgradePort().isEmpty());
    EXPECT_EQ (qavlo::_num_UpgradeSuccess, 0);   // counted in automatic mode only
}

TEST_F (UpgradeWizard, AutomaticModeRunsTheStepsFromConnect)
{
    auto& unit = units.addUnit (102);
    FirmwareFile image (513, "t4_v3.bin");
    dialogs->modalScript = takePreselection;
    dialogs->filesToOpen.push_back (image.file);
    OpenWizard w (102);

    w.press ('A');
    ASSERT_TRUE (qavlo::bAuto);
    w.clickStep (0);

    EXPECT_EQ (dialogs->summary(), juce::StringArray ("modal|Choose Your Qavlo Device|", "modal|Choose Your Qavlo Device|",
                                                      "open|Choose The Firmware File|*.bin"));
    ASSERT_TRUE (unit.waitUntilSettled (5000));   // it reports the flash as it restarts
    EXPECT_TRUE (units.reportText().contains (flashedLineFor (image.bytes)));
    EXPECT_EQ (unit.getFlashCount(), 1);
    EXPECT_EQ (qavlo::_num_UpgradeSuccess, 1);
    EXPECT_EQ (w.wizard.getCurrentStep(), -1);
    EXPECT_TRUE (w.titles.contains ("Firmware Upgrade: Tessel 4"));

    // A failed upload is reported in automatic mode too.
    dialogs->filesToOpen.push_back (image.file);
    sim::UpgradeFaults faults;
    faults.resetVelocity127 = true;
    unit.setUpgradeFaults (faults);
    w.clickStep (0);
    ASSERT_NE (dialogs->last(), nullptr);
    EXPECT_EQ (dialogs->last()->title, "Firmware Upgrade Error");
    EXPECT_TRUE (dialogs->last()->text.startsWith ("Your firmware has been upgraded! Power off your unit"));
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (qavlo::_num_UpgradeSuccess, 1);
}

TEST_F (UpgradeWizard, SerialModeUpgradesOneUnitAfterAnother)
{
    // Three units, plugged in one at a time: when one has been flashed and is back, it is
    // unplugged and the next one goes in, as a person at the bench would do.
    std::vector<sim::UpgradableUnit*> bench { &units.addUnit (101), &units.addUnit (102), &units.addUnit (103) };
    bench[1]->removePorts();
    bench[2]->removePorts();
    size_t current = 0;
    struct Swapper : juce::Timer
    {
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    } swapper;
    swapper.tick = [&]
    {
        auto* unit = bench[current];
        if (current + 1 < bench.size() && unit->getFlashCount() == 1 && unit->waitUntilSettled (0) && unit->hasPorts())
        {
            unit->removePorts();
            auto* next = bench[++current];
            next->addPorts (sim::SimulatedUnit::normalPortName (next->getProductId()));
        }
    };
    swapper.startTimer (20);

    FirmwareFile image (2048, "tessel_v4.bin");
    for (int i = 0; i < 3; ++i)
        dialogs->filesToOpen.push_back (image.file);
    // The wizard's own pause before it looks for the next unit: the person swaps units in it.
    auto pauses = shortPauses();
    pauses.beforeRestartMs = pauses.afterRestartMs = 600;
    OpenWizard w (101, false, pauses);
    int productChoosers = 0;
    dialogs->modalScript = [&] (juce::Component& content)
    {
        auto* chooser = dynamic_cast<qavlo::DeviceSelectComponent*> (&content);
        if (chooser != nullptr && ! chooser->getLastSelectedDevice().contains ("firmware upgrade") && ++productChoosers == 4)
        {
            w.press (juce::KeyPress::escapeKey);   // no fourth unit: the person stops the run
            return 0;
        }
        return takePreselection (content);
    };

    w.press ('A');
    w.press ('S');
    w.clickStep (0);
    swapper.stopTimer();

    for (auto* unit : bench)
        EXPECT_EQ (unit->getFlashCount(), 1);
    EXPECT_EQ (qavlo::_num_UpgradeSuccess, 3);
    EXPECT_FALSE (qavlo::bSerial);
    EXPECT_TRUE (w.titles.contains ("Firmware Upgrade[0/20]: Tessel 3"));
    EXPECT_TRUE (w.titles.contains ("Firmware Upgrade[1/20]: Tessel 4"));
    EXPECT_TRUE (w.titles.contains ("Firmware Upgrade[2/20]: Tessel 5"));
    EXPECT_FALSE (dialogs->summary().joinIntoString ("\n").contains ("Success"));
}

TEST_F (UpgradeWizard, SerialModeStopsAfterTwentyUnits)
{
    auto& unit = units.addUnit (102);
    FirmwareFile image (512, "t4.bin");
    dialogs->modalScript = takePreselection;
    dialogs->filesToOpen.push_back (image.file);
    OpenWizard w (102);
    w.press ('A');
    w.press ('S');

    // The nineteenth success goes on to the twentieth unit; the twentieth ends the run.
    qavlo::_num_UpgradeSuccess = 19;
    w.clickStep (0);
    EXPECT_EQ (unit.getFlashCount(), 1);
    EXPECT_EQ (qavlo::_num_UpgradeSuccess, 0);
    EXPECT_TRUE (w.titles.contains ("Firmware Upgrade[19/20]: Tessel 4"));
}

TEST_F (UpgradeWizard, EscapeStopsTheWaitsAndTheAutomaticRun)
{
    // The waits as long as they really are, so that Escape comes in the middle of them.
    qavlo::setUpgradeModeTiming ({});
    const qavlo::FirmwareUpgradeComponent::Timing ownPauses;

    // Step 1 with no unit: the wait counts in the title until Escape.
    {
        OpenWizard w (102, false, ownPauses);
        Later escape (100, [&] { w.press (juce::KeyPress::escapeKey); });
        w.clickStep (0);
        EXPECT_TRUE (w.titles.contains ("Firmware Upgrade: (1)"));
        EXPECT_FALSE (w.titles.contains ("Firmware Upgrade: (2)"));
        EXPECT_EQ (dialogs->last()->title, "Choose Your Qavlo Device");   // shown anyway
        EXPECT_EQ (w.wizard.getCurrentStep(), -1);
    }

    // Step 2 with a port that never switches: Escape ends the wait for the upgrade-mode port.
    units.addPlainPort (sim::SimulatedUnit::normalPortName (102));
    dialogs->modalScript = takePreselection;
    {
        OpenWizard w (102, false, ownPauses);
        w.clickStep (0);
        ASSERT_EQ (w.wizard.getCurrentStep(), 0);
        Later escape (100, [&] { w.press (juce::KeyPress::escapeKey); });
        w.clickStep (1);
        EXPECT_EQ (w.wizard.getCurrentStep(), 0);
        EXPECT_EQ (w.enabledButtons(), "11000");   // Erase can be tried again
    }

    // Automatic mode: Escape during step 3 still loads the file, but no upload follows.
    auto& unit = units.addUnit (103);
    FirmwareFile image (600, "t5.bin");
    dialogs->filesToOpen.push_back (image.file);
    {
        OpenWizard w (103);
        dialogs->modalScript = [&] (juce::Component& content)
        {
            if (auto* chooser = dynamic_cast<qavlo::DeviceSelectComponent*> (&content))
            {
                if (chooser->getLastSelectedDevice().contains ("firmware upgrade"))
                    w.press (juce::KeyPress::escapeKey);
                else
                    return choosePort (unit.getPortName()) (content);
            }
            return 1;
        };
        w.press ('A');
        w.clickStep (0);
        EXPECT_EQ (w.wizard.getCurrentStep(), 3);
        EXPECT_EQ (w.wizard.getHandler()->getSize(), 600);
        EXPECT_EQ (unit.getFlashCount(), 0);
    }
}

TEST_F (UpgradeWizard, LoadFileRefusesAFirmwareOfAnotherModel)
{
    FirmwareFile torqa (700, "Tessel_3S_Torqa_III_v1.bin");
    FirmwareFile plain (700, "Tessel_3S_v2.bin");
    dialogs->filesToOpen = { torqa.file, plain.file };
    OpenWizard w (111);   // a Tessel 3S

    w.wizard.doStep4();
    EXPECT_EQ (dialogs->summary(), juce::StringArray ("open|Choose The Firmware File|*.bin", "sync|Load File|Not the matching firmware!"));
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (w.wizard.getHandler()->getSize(), 0);
    EXPECT_EQ (w.wizard.getCurrentStep(), 2);
    EXPECT_EQ (w.wizard.getFirmwareFile(), torqa.file);

    // The next try starts where the last one was, and takes a fitting file.
    w.wizard.doStep4();
    EXPECT_EQ (dialogs->lastStartLocation, torqa.file);
    EXPECT_EQ (w.wizard.getHandler()->getSize(), 700);
    EXPECT_EQ (w.wizard.getCurrentStep(), 3);

    // In automatic mode a refused name ends the run there, and a cancelled chooser too.
    w.press ('A');
    dialogs->shown.clear();
    dialogs->filesToOpen = { torqa.file };
    w.wizard.doStep4();
    w.wizard.doStep4();
    EXPECT_EQ (dialogs->summary(), juce::StringArray ("open|Choose The Firmware File|*.bin", "sync|Load File|Not the matching firmware!",
                                                      "open|Choose The Firmware File|*.bin"));
    // ... while a fitting file goes on to the upload, which here has no unit to talk to.
    dialogs->filesToOpen = { plain.file };
    w.wizard.doStep4();
    EXPECT_EQ (dialogs->last()->title, "Firmware Upgrade Error");
    EXPECT_EQ (dialogs->last()->text, "No MIDI input device is open");
}

TEST_F (UpgradeWizard, LeavesNoUnitInUpgradeModeWhenItCloses)
{
    auto& unit = units.addUnit (102);
    dialogs->modalScript = takePreselection;
    {
        OpenWizard w (102);
        w.clickStep (0);
        w.clickStep (1);
        ASSERT_TRUE (unit.isInUpgradeMode());
    }
    ASSERT_TRUE (unit.waitUntilSettled (5000));
    EXPECT_FALSE (unit.isInUpgradeMode());
    EXPECT_EQ (unit.getFlashCount(), 0);
}
