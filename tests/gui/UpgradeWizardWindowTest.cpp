/*
 * Checks the firmware upgrade wizard's window: fixed pixel layout, step texts, which step buttons
 * start enabled, the letter and function keys that switch its modes and show the About box, when a
 * close request is refused, and the device-name help box. Each test opens a wizard through
 * OpenWizard and inspects it through its getters. Mode switches show up in the qavlo:: flags and
 * in the window's name. Message boxes are never shown on screen; the fixture's dialogs records
 * them, and tests read the newest one through dialogs->last().
 */
#include "UpgradeWizardSupport.h"
#include "qavlo_Maker.h"
#include "qavlo_UpdateDeviceName.h"

#include <gtest/gtest.h>

// The wizard's window: widgets, texts, layout, shortcut keys, About box, close handling.
using namespace wizardtest;

namespace
{
// Every test gets fresh scripted dialogs, scoped wizard modes and simulated units. They are built
// before the test body and destroyed after it.
struct UpgradeWizardWindow : ::testing::Test
{
    ScopedScriptedDialogs dialogs;
    ScopedWizardModes modes;
    upgradetest::SimulatedUnits units;
};
} // namespace

TEST_F (UpgradeWizardWindow, LaysOutItsStepsAndTexts)
{
    OpenWizard w (102);
    auto& wizard = w.wizard;
    // The progress bar keeps 40 pixels clear on each side of the 514-pixel window: 514 - 2 * 40 =
    // 434.
    EXPECT_EQ (wizard.getBounds(), juce::Rectangle<int> (0, 0, 514, 491));
    EXPECT_EQ (wizard.getHeadingLabel().getBounds(), juce::Rectangle<int> (0, 10, 514, 20));
    EXPECT_EQ (wizard.getProgressBar().getBounds(), juce::Rectangle<int> (40, 36, 434, 24));

    const char* buttons[] { "Connect", "Erase", "Activate", "Load File", "Upgrade" };
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        // Step columns are 90 wide on a 96-pixel pitch, leaving a 6-pixel gap. For i = 4, x = 17 +
        // 384 = 401 and the right edge is 491, which is checked after the loop.
        const int x = 17 + 96 * i;
        EXPECT_EQ (wizard.getStepTitleLabel (i).getBounds(), juce::Rectangle<int> (x, 66, 90, 20));
        EXPECT_EQ (wizard.getStepButton (i).getBounds(), juce::Rectangle<int> (x, 92, 90, 20));
        // Step titles above the buttons read "Step n" without a colon, while the row labels in the
        // left column add one.
        EXPECT_EQ (wizard.getStepTitleLabel (i).getText(), "Step " + juce::String (i + 1));
        EXPECT_EQ (wizard.getRowLabel (i).getText(), "Step " + juce::String (i + 1) + ":");
        EXPECT_EQ (wizard.getStepButton (i).getButtonText(), buttons[i]);
        EXPECT_EQ (wizard.getStepTitleLabel (i).getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (wizard.getDescriptionLabel (i).getJustificationType(), juce::Justification::topLeft);
        EXPECT_EQ (wizard.getDescriptionLabel (i).findColour (juce::Label::textColourId), juce::Colours::black);
    }
    EXPECT_EQ (wizard.getStepButton (4).getRight(), 491);

    // Rows: step 1, the note, steps 2 to 5, each 56 pixels below the last.
    juce::Label* rows[][2] { { &wizard.getRowLabel (0), &wizard.getDescriptionLabel (0) },
                             { &wizard.getNoteLabel(), &wizard.getNoteTextLabel() },
                             { &wizard.getRowLabel (1), &wizard.getDescriptionLabel (1) },
                             { &wizard.getRowLabel (2), &wizard.getDescriptionLabel (2) },
                             { &wizard.getRowLabel (3), &wizard.getDescriptionLabel (3) },
                             { &wizard.getRowLabel (4), &wizard.getDescriptionLabel (4) } };
    for (int r = 0; r < 6; ++r)
    {
        SCOPED_TRACE (r);
        // For r = 5, y = 130 + 280 = 410. Descriptions are 50 tall, so each row leaves 6 pixels
        // before the next. The note row sits second, between steps 1 and 2.
        const int y = 130 + 56 * r;
        EXPECT_EQ (rows[r][0]->getBounds(), juce::Rectangle<int> (17, y, 70, 20));
        EXPECT_EQ (rows[r][1]->getBounds(), juce::Rectangle<int> (93, y, 407, 50));
    }
    // x = 197 centres the 120-wide button in the 514-wide window: (514 - 120) / 2 = 197.
    EXPECT_EQ (wizard.getUpdateDeviceNameButton().getBounds(), juce::Rectangle<int> (197, 438, 120, 20));
    EXPECT_EQ (wizard.getUpdateDeviceNameButton().getTooltip(), "Click here to update the displaying name of your device.");

    EXPECT_EQ (wizard.getNoteLabel().getText(), "Note:");
    EXPECT_EQ (wizard.getNoteTextLabel().getText(),
               "If your connected Qavlo product model name does not appear on the pull-down menu, select \"USB Audio "
               "Device\" as the MIDI In/Out device");
    EXPECT_EQ (wizard.getHeadingLabel().getText(), "Upgrade Progress");
    EXPECT_EQ (wizard.getDescriptionLabel (0).getText(),
               "Please connect your Qavlo device and click \"Connect\" button to create the connection.");
    EXPECT_EQ (wizard.getDescriptionLabel (1).getText(), "Click \"Erase\" button to enter into \"Firmware upgrade mode\".");
    EXPECT_EQ (wizard.getDescriptionLabel (2).getText(), "Click \"Activate\" button to activate the \"Firmware upgrade mode\".");
    // The expected text is built from qavlo::makerSite, so this check follows whatever that
    // constant holds.
    EXPECT_EQ (wizard.getDescriptionLabel (3).getText(),
               juce::String ("Download the latest firmware on \"") + qavlo::makerSite
                   + "\", then click the \"Load File\" button to browse the firmware file.");
    EXPECT_EQ (wizard.getDescriptionLabel (4).getText(), "Click \"Upgrade\" to start the file upload process.");
    EXPECT_EQ (wizard.getProgressBar().findColour (juce::ProgressBar::foregroundColourId), juce::Colours::skyblue);
    // enabledButtons gives one character per step button, '1' when enabled. A fresh wizard enables
    // only the first one, Connect.
    EXPECT_EQ (w.enabledButtons(), "10000");

    // The second argument opens the wizard in online mode, which swaps step 4's button caption and
    // description.
    OpenWizard onlineWizard (102, true);
    EXPECT_EQ (onlineWizard.wizard.getStepButton (3).getButtonText(), "Select Version");
    EXPECT_EQ (onlineWizard.wizard.getDescriptionLabel (3).getText(),
               "Click \"Select Version\", the process will automatically \nsearch for the most up to date firmware for "
               "your device \nat our server.");
}

TEST_F (UpgradeWizardWindow, ShortcutKeysSwitchTheModes)
{
    OpenWizard w (102, true);
    auto& wizard = w.wizard;

    // M toggles the firmware source for this run; the step's texts stay as they were.
    EXPECT_FALSE (w.press ('M'));
    EXPECT_FALSE (wizard.isOnline());
    EXPECT_EQ (w.window.getName(), "Firmware Upgrade [M]");
    w.press ('m');
    EXPECT_TRUE (wizard.isOnline());
    EXPECT_EQ (w.window.getName(), "Firmware Upgrade");
    // Toggling the source back and forth leaves step 4's caption as the wizard opened it.
    EXPECT_EQ (wizard.getStepButton (3).getButtonText(), "Select Version");

    // T: test mode, shown by a dot; M in test mode then gives two.
    w.press ('T');
    EXPECT_TRUE (qavlo::bTest_fwug);
    EXPECT_EQ (w.window.getName(), "Firmware Upgrade.");
    EXPECT_EQ (wizard.getWindowName(), "Firmware Upgrade.");
    w.press ('M');
    EXPECT_EQ (w.window.getName(), "Firmware Upgrade.. [M]");
    w.press ('t');
    EXPECT_FALSE (qavlo::bTest_fwug);
    EXPECT_EQ (w.window.getName(), "Firmware Upgrade");

    w.press ('A');
    EXPECT_TRUE (qavlo::bAuto);
    w.press ('a');
    EXPECT_FALSE (qavlo::bAuto);

    w.press ('O');
    // bForAnyQavlo starts true here, so the first O turns it off and o turns it back on.
    EXPECT_FALSE (qavlo::bForAnyQavlo);
    w.press ('o');
    EXPECT_TRUE (qavlo::bForAnyQavlo);

    // S starts serial mode and forgets an earlier Escape; Escape ends serial mode.
    w.press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (qavlo::bEsc);
    w.press ('S');
    EXPECT_TRUE (qavlo::bSerial);
    EXPECT_FALSE (qavlo::bEsc);
    EXPECT_EQ (wizard.getWindowName(), "Firmware Upgrade[0/20]");
    w.press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (qavlo::bEsc);
    EXPECT_FALSE (qavlo::bSerial);

    // F1: the About box.
    w.press (juce::KeyPress::F1Key);
    // ASSERT stops the test here, so the lines below never read through a null pointer.
    ASSERT_NE (dialogs->last(), nullptr);
    EXPECT_EQ (dialogs->last()->kind, "async");
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (dialogs->last()->title, "\n\nQavlo Firmware Upgrader\n\nV1.42  Build 90");
    EXPECT_EQ (dialogs->last()->text, "\n\n \n(c) 2018-2021 Qavlo Audio. All rights reserved.");

    // A new wizard starts with test mode off and any product allowed, and keeps automatic mode.
    w.press ('T');
    w.press ('O');
    w.press ('A');
    OpenWizard next (102);
    EXPECT_FALSE (qavlo::bTest_fwug);
    EXPECT_TRUE (qavlo::bForAnyQavlo);
    EXPECT_TRUE (qavlo::bAuto);
}

TEST_F (UpgradeWizardWindow, ClosesOnlyWhenNothingRuns)
{
    OpenWizard w (102);
    w.window.setVisible (true);

    // With automatic mode on, a close request leaves the window shown.
    qavlo::bAuto = true;
    w.window.userTriedToCloseWindow();
    EXPECT_TRUE (w.window.isVisible());

    qavlo::bAuto = false;
    // Protecting the UI disables all five step buttons and also refuses a close request.
    w.wizard.protectUI (true);
    w.window.userTriedToCloseWindow();
    EXPECT_TRUE (w.window.isVisible());
    EXPECT_EQ (w.enabledButtons(), "00000");

    // Only with bAuto false and the UI unprotected does a close request hide the window.
    w.wizard.protectUI (false);
    w.window.userTriedToCloseWindow();
    EXPECT_FALSE (w.window.isVisible());
}

TEST_F (UpgradeWizardWindow, UpdateDeviceNameExplainsHowToRefreshAName)
{
    OpenWizard w (102);
    click (w.wizard.getUpdateDeviceNameButton());
    ASSERT_NE (dialogs->last(), nullptr);
    // The help box has an empty title and no icon on every platform.
    EXPECT_EQ (dialogs->last()->title, "");
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::NoIcon);
#if JUCE_WINDOWS
    // Windows' own steps, with Device Manager opened where the system has it.
    const auto text = dialogs->last()->text;
    // Either Windows variant is accepted, since whether Device Manager is offered depends on the
    // system. The streamed text is printed on failure.
    EXPECT_TRUE (text == qavlo::windowsUpdateDeviceNameHelp (true) || text == qavlo::windowsUpdateDeviceNameHelp (false)) << text;
#else
    // Elsewhere the text is compared only up to where the listing part starts, because the device
    // listing after it depends on the machine.
    EXPECT_TRUE (dialogs->last()->text.startsWith (qavlo::linuxUpdateDeviceNameHelp ({})
                                                       .upToFirstOccurrenceOf ("(\"aconnect", false, false)));
    EXPECT_TRUE (dialogs->last()->text.contains ("aconnect -l"));
#endif

    // Runs on every platform: the helper appends a given listing after the "(aconnect -l):" header
    // and a blank line.
    const auto listing = qavlo::linuxUpdateDeviceNameHelp ("client 20: 'Tessel 4' [type=kernel]");
    EXPECT_TRUE (listing.endsWith ("(aconnect -l):\n\nclient 20: 'Tessel 4' [type=kernel]"));
}
