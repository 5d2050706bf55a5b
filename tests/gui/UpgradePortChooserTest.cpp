/*
 * Tests qavlo::DeviceSelectComponent, the port chooser built from a product id (102 here) and a
 * target string, against port names that a SimulatedUnits instance supplies. The first test runs a
 * table of port lists and checks which entry is preselected, with AlertAnswerer dismissing and
 * recording any warning box. The later tests check the layout and alias text, the results of OK
 * and Cancel driven through runChooser, and the chooser confirming itself under
 * ScopedUpgradeFlags. In each test the ports are added before the chooser is built, because its
 * list and preselection are checked straight after construction.
 */
#include "../UpgradeTestSupport.h"
#include "ChooserDialog.h"
#include "qavlo_DeviceSelectComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace upgradetest;

namespace
{
// Passed as the target, it makes the chooser want the upgrade-mode port, whose name begins with
// this text; an empty target wants a product port instead.
const juce::String marker ("Qavlo firmware upgrade");

// Answers every message box that comes up while it lives, remembering what it said.
struct AlertAnswerer : juce::Timer
{
    // The timer fires every 10 ms from the message loop. The warning is already recorded when the
    // chooser's constructor returns, so it is answered while that constructor is still running.
    AlertAnswerer() { startTimer (10); }
    ~AlertAnswerer() override { stopTimer(); }

    void timerCallback() override
    {
        // Only the current modal component is examined, and only if it is an AlertWindow; any
        // other modal component is left alone.
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
        {
            // Title and text are joined with "|". A box with an empty title therefore reads as "|"
            // followed by its text.
            seen.add (alert->getName() + "|" + alert->getDescription());
            icons.push_back (alert->getAlertType());
            // Closes the box with result 0, as if the user had answered it.
            alert->exitModalState (0);
        }
    }

    juce::StringArray seen;
    std::vector<juce::MessageBoxIconType> icons;
};

} // namespace

TEST (UpgradePortChooser, PreselectsTheExpectedPortOrWarns)
{
    // The sixteen names run from "Tes Sel 4 MIDI 1" to "Tes Sel 4 MIDI 16". Removing index 15
    // drops the last one, which leaves fifteen.
    juce::StringArray sixteen, fifteen;
    for (int i = 1; i <= 16; ++i)
        sixteen.add ("Tes Sel 4 MIDI " + juce::String (i));
    fifteen = sixteen;
    fifteen.remove (15);

    struct Case
    {
        const char* name;
        juce::StringArray ports;
        juce::String target;
        int selected;   // -1: the warning, then the first entry
    };
    // In "Microsoft left out" the product port is second, yet index 0 is expected. The Microsoft
    // port is therefore not in the list at all.
    const Case cases[] {
        { "product port", { "Synth", "Tes Sel 4 MIDI 1" }, "", 1 },
        { "upgrade port present too", { "Tes Sel 4 MIDI 1", "Qavlo firmware upgrade MIDI 1" }, "", -1 },
        { "no product port", { "Synth", "Tes Sel 6 MIDI 1" }, "", -1 },
        { "sixteen product ports", sixteen, "", -1 },
        { "fifteen product ports", fifteen, "", 0 },
        { "Microsoft left out", { "Microsoft GS Wavetable Synth", "Tes Sel 4 MIDI 1" }, "", 0 },
        { "upgrade port", { "Synth", "Tes Sel 4 MIDI 1", "Qavlo firmware upgrade MIDI 1" }, marker, 2 },
        { "two upgrade ports", { "Qavlo firmware upgrade A", "Qavlo firmware upgrade B" }, marker, -1 },
    };
    for (auto& c : cases)
    {
        // The units are rebuilt for each case, so each chooser sees only that case's ports.
        SimulatedUnits units;
        for (auto& port : c.ports)
            units.addPlainPort (port);

        // The answerer is made before the chooser, so it is already polling when the warning comes
        // up during construction.
        AlertAnswerer answerer;
        qavlo::DeviceSelectComponent chooser (102, c.target);
        // After the warning the chooser falls back to the first entry, so -1 is checked as index
        // 0.
        const int expected = c.selected == -1 ? 0 : c.selected;
        EXPECT_EQ (chooser.getComboBox().getSelectedItemIndex(), expected) << c.name;
        EXPECT_EQ (chooser.getLastSelectedDevice(), chooser.getComboBox().getText()) << c.name;
        if (c.selected == -1)
        {
            EXPECT_EQ (answerer.seen, juce::StringArray ("|. Warning: Cannot find target unit!")) << c.name;
            EXPECT_EQ (answerer.icons, std::vector<juce::MessageBoxIconType> { juce::MessageBoxIconType::NoIcon });
        }
        else
        {
            EXPECT_TRUE (answerer.seen.isEmpty()) << c.name;
        }
    }
}

// With the marker as target, the upgrade-mode port is preselected and shown by the alias "Qavlo
// firmware upgrade manager", not by its port name.
TEST (UpgradePortChooser, ShowsAliasesAndLaysOutItsControls)
{
    SimulatedUnits units;
    for (auto port : { "Tes Sel 4 MIDI 1", "Qavlo firmware upgrade MIDI 1" })
        units.addPlainPort (port);
    qavlo::DeviceSelectComponent chooser (102, marker);

    EXPECT_EQ (chooser.getName(), "DeviceSelectComponent");
    EXPECT_EQ (chooser.getComboBox().getNumItems(), 2);
    EXPECT_EQ (chooser.getComboBox().getItemId (0), 1);
    EXPECT_EQ (chooser.getComboBox().getText(), "Qavlo firmware upgrade manager");
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    // The combo box has an 8-pixel margin on each side: 8 + 284 + 8 = 300, the chooser's width.
    EXPECT_EQ (chooser.getComboBox().getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (chooser.getCancelButton().getBounds(), juce::Rectangle<int> (190, 160, 100, 30));
    // OK sits directly left of Cancel: OK covers 90 to 190, and Cancel covers 190 to 290.
    EXPECT_EQ (chooser.getOkButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));
    EXPECT_EQ (chooser.getOkButton().getButtonText(), "OK");
    EXPECT_EQ (chooser.getCancelButton().getButtonText(), "Cancel");

    // The user's choice is what the getters give.
    chooser.getComboBox().setSelectedItemIndex (0, juce::sendNotificationSync);
    // A product port is reported by its plain name, with no alias.
    EXPECT_EQ (chooser.getLastSelectedDevice(), "Tes Sel 4 MIDI 1");
    EXPECT_EQ ((int) chooser.getSelectedProduct(), 102);
}

TEST (UpgradePortChooser, OkClosesOnlyForTheWantedKindOfPort)
{
    SimulatedUnits units;
    for (auto port : { "Synth", "Tes Sel 4 MIDI 1", "Qavlo firmware upgrade MIDI 1" })
        units.addPlainPort (port);

    {
        // Upgrade-mode port wanted: a product port is refused, the upgrade-mode port accepted.
        qavlo::DeviceSelectComponent chooser (102, marker);
        bool stillOpenAfterRefusal = false;
        // runChooser plays the steps one after another while the chooser is up and returns the
        // value it ended with. Index 1 is the product port and index 2 is the upgrade-mode port.
        const int result = runChooser (chooser, {
            [&] { chooser.getComboBox().setSelectedItemIndex (1, juce::sendNotificationSync); },
            [&] { chooser.getOkButton().triggerClick(); },
            [&] { stillOpenAfterRefusal = chooser.isShowing(); },
            [&] { chooser.getComboBox().setSelectedItemIndex (2, juce::sendNotificationSync); },
            [&] { chooser.getOkButton().triggerClick(); },
        });
        EXPECT_TRUE (stillOpenAfterRefusal);
        EXPECT_EQ (result, 1);
        EXPECT_EQ (chooser.getLastSelectedDevice(), "Qavlo firmware upgrade manager");
    }
    {
        // Product port wanted: an upgrade-mode port only passes in test mode.
        AlertAnswerer answerer;   // both kinds are listed, so nothing is preselected
        // An empty target wants a product port.
        qavlo::DeviceSelectComponent chooser (102, "");
        const auto chooseUpgradePortAndOk = std::vector<std::function<void()>> {
            [&] { chooser.getComboBox().setSelectedItemIndex (2, juce::sendNotificationSync); },
            [&] { chooser.getOkButton().triggerClick(); },
        };
        EXPECT_EQ (runChooser (chooser, chooseUpgradePortAndOk), 0);
        // The first flag is the test mode. The same chooser is run again, now with it set.
        ScopedUpgradeFlags test (true, false);
        EXPECT_EQ (runChooser (chooser, chooseUpgradePortAndOk), 1);
    }
    {
        // Cancel ends the dialog with 0.
        AlertAnswerer answerer;
        qavlo::DeviceSelectComponent chooser (102, "");
        // AlertAnswerer above clears the preselection warning, so Cancel is the only thing that
        // ends the run.
        EXPECT_EQ (runChooser (chooser, { [&] { chooser.getCancelButton().triggerClick(); } }), 0);
    }
}

TEST (UpgradePortChooser, ConfirmsItselfInAutomaticMode)
{
    SimulatedUnits units;
    for (auto port : { "Synth", "Qavlo firmware upgrade MIDI 1" })
        units.addPlainPort (port);
    // The second flag is automatic mode, set before the chooser is built.
    ScopedUpgradeFlags automatic (false, true);
    qavlo::DeviceSelectComponent chooser (102, marker);
    // No step of the script clicks OK: the chooser does, having found its port.
    EXPECT_EQ (runChooser (chooser, { [] {}, [] {}, [] {} }), 1);
    // The confirmed port is again reported by its alias.
    EXPECT_EQ (chooser.getLastSelectedDevice(), "Qavlo firmware upgrade manager");
}
