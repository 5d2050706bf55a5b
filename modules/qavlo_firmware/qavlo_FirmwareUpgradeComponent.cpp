/*
 * The five-step upgrade wizard's window content holds the step buttons, progress bar, headings and
 * descriptions. It also maps shortcut keys onto the shared upgrade flags. updateProgress records
 * the last finished step and enables buttons up to the next one; protectUI disables all of them
 * while work runs. RunningStep counts running steps so clicks and closing are refused meanwhile.
 * Destruction resets any unit left in upgrade mode.
 */
#include "qavlo_FirmwareUpgradeComponent.h"

#include "Dialogs.h"
#include "qavlo_Maker.h"
#include "qavlo_UpdateDeviceName.h"
#include "qavlo_UpgradeFlags.h"
#include "qavlo_UpgradeMode.h"

namespace qavlo
{
namespace
{
// The key code is upper-cased, so 'a' and 'A' both match. Modifiers are not checked, so Ctrl+A
// toggles as well.
bool isLetterKey (const juce::KeyPress& key, char capital)
{
    return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == (juce::juce_wchar) capital;
}

void setUpLabel (juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
}
} // namespace

bool FirmwareUpgradeComponent::recursionCheck = false;

FirmwareUpgradeComponent::FirmwareUpgradeComponent (int pid, bool onlineFirmware)
    : online (onlineFirmware),
      savedOnline (onlineFirmware),
      currentPid (pid),
      requestedPid (pid),
      firmwareList (onlineFirmware ? juce::ValueTree ("firmwares") : juce::ValueTree()),
      product (pid)
{
    // Each new wizard starts with these shared flags reset. bAuto and bSerial are left as they
    // were.
    bTest_fwug = false;
    bEsc = false;
    _num_UpgradeSuccess = 0;
    bForAnyQavlo = true;
    bResetTitle = true;

    // Row i holds step i + 1, and its texts and button name depend on the online setting at
    // construction.
    for (int i = 0; i < UpgradeHelpers::numSteps; ++i)
    {
        const auto n = juce::String (i + 1);
        setUpLabel (stepTitles[(size_t) i], "Step " + n, juce::Justification::centred);
        setUpLabel (rowLabels[(size_t) i], "Step " + n + ":", juce::Justification::topLeft);
        setUpLabel (descriptions[(size_t) i], UpgradeHelpers::descriptionForStep (i, online), juce::Justification::topLeft);
        descriptions[(size_t) i].setMinimumHorizontalScale (1.0f);
        stepButtons[(size_t) i].setButtonText (UpgradeHelpers::buttonNameForStep (i, online));
        addAndMakeVisible (stepTitles[(size_t) i]);
        addAndMakeVisible (rowLabels[(size_t) i]);
        addAndMakeVisible (descriptions[(size_t) i]);
    }
    for (auto& button : stepButtons)
    {
        addAndMakeVisible (button);
        button.addListener (this);
    }
    addAndMakeVisible (updateDeviceNameButton);
    updateDeviceNameButton.addListener (this);

    setUpLabel (noteLabel, "Note:", juce::Justification::topLeft);
    setUpLabel (noteText,
                "If your connected Qavlo product model name does not appear on the pull-down menu, select "
                "\"USB Audio Device\" as the MIDI In/Out device",
                juce::Justification::topLeft);
    setUpLabel (heading, "Upgrade Progress", juce::Justification::centred);
    addAndMakeVisible (noteLabel);
    addAndMakeVisible (noteText);
    addAndMakeVisible (heading);

    progressBar.setPercentageDisplay (true);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colours::skyblue);
    addAndMakeVisible (progressBar);

    // The shortcut keys reach the wizard from the moment its window opens.
    setWantsKeyboardFocus (true);
    setSize (514, 491);
    // With no step done (currentStep below 0), only step 1's button is enabled.
    updateButtonEnablement();
}

FirmwareUpgradeComponent::~FirmwareUpgradeComponent()
{
    // Runs however the wizard closes, so a unit left in upgrade mode is told to restart and the
    // erased flag is cleared.
    sendResetToUpgradePorts();
    setUnitErased (false);
    for (auto& button : stepButtons)
        button.removeListener (this);
    updateDeviceNameButton.removeListener (this);
}

const juce::String& FirmwareUpgradeComponent::getProjName()
{
    static const juce::String name ("Qavlo Firmware Upgrader");
    return name;
}

const juce::String& FirmwareUpgradeComponent::getProjVersion()
{
    static const juce::String version ("1.42");
    return version;
}

const juce::String& FirmwareUpgradeComponent::getProjYear()
{
    static const juce::String years ("2018-2021");
    return years;
}

// The counter rises for the guard's lifetime, and nested guards stack.
FirmwareUpgradeComponent::RunningStep::RunningStep (FirmwareUpgradeComponent& w) : wizard (w) { ++wizard.runningSteps; }

FirmwareUpgradeComponent::RunningStep::~RunningStep() { --wizard.runningSteps; }

bool FirmwareUpgradeComponent::applicationIsQuitting()
{
    // getInstanceWithoutCreating avoids creating a MessageManager during shutdown; none at all
    // counts as not quitting.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->hasStopMessageBeenSent();
}

// ---- Progress, buttons and title ----

void FirmwareUpgradeComponent::updateProgress (int step)
{
    // A negative step resets progress without taking progressLock.
    if (step < 0)
    {
        currentStep = -1;
        progress = 0.0;
        updateButtonEnablement();
        return;
    }
    const juce::ScopedLock lock (progressLock);
    // With five steps, finishing step index 2 gives (2 + 1) / 5 = 0.6.
    progress = (step + 1) / (double) UpgradeHelpers::numSteps;
    currentStep = step;
    updateButtonEnablement();
    // Index 4 is the last of the five steps, so in automatic mode each completed run is counted
    // for the serial title.
    if (bAuto && step == 4)
        ++_num_UpgradeSuccess;
}

void FirmwareUpgradeComponent::updateButtonEnablement()
{
    // Buttons up to one past the last finished step are enabled: currentStep 1 enables buttons
    // 0–2.
    const int lastEnabled = currentStep < 0 ? 0 : currentStep + 1;
    for (int i = 0; i < UpgradeHelpers::numSteps; ++i)
        enableStepButton (i, i <= lastEnabled);
}

void FirmwareUpgradeComponent::protectUI (bool on)
{
    // Turning protection off restores the computed enablement rather than enabling every button.
    protectUiQ = on;
    if (on)
        for (auto& button : stepButtons)
            button.setEnabled (false);
    else
        updateButtonEnablement();
}

void FirmwareUpgradeComponent::setPartialProgress2 (int step, int done, int total)
{
    // Adds up to 0.2, one step's share of five: step 3 with 50 of 200 done gives 0.6 + 0.05 =
    // 0.65.
    progress = step / (double) UpgradeHelpers::numSteps + (double) done / total * 0.2;
}

void FirmwareUpgradeComponent::setHeading (const juce::String& text)
{
    heading.setText (text, juce::dontSendNotification);
}

juce::String FirmwareUpgradeComponent::getWindowName() const
{
    // Serial mode shows the success count over 20.
    if (bSerial)
        return juce::String::formatted ("Firmware Upgrade[%d/%d]", _num_UpgradeSuccess, 20);
    return bTest_fwug ? "Firmware Upgrade." : "Firmware Upgrade";
}

juce::String FirmwareUpgradeComponent::SetTitle (const juce::String& text, bool keep)
{
    auto title = getWindowName();
    if (text.isNotEmpty())
        title << ": " << text;
    // With keep set, the title is only returned, not applied.
    if (! keep)
        setWindowTitle (title);
    return title;
}

void FirmwareUpgradeComponent::setWindowTitle (const juce::String& title)
{
    // A DialogWindow is a DocumentWindow, so this finds either.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName (title);
}

// ---- Window ----

void FirmwareUpgradeComponent::resized()
{
    // For the initial width 514: step columns start at x 17, 113, 209, 305 and 401, the last
    // ending at 491. Titles sit at y 66 and buttons at y 92–112.
    const int w = getWidth();
    heading.setBounds (0, 10, w, 20);
    progressBar.setBounds (40, 36, w - 80, 24);

    // Five columns of 90 pixels, 6 apart, centred.
    int x = w / 2 - 240;
    const int rowStart = x;
    const int y = progressBar.getBottom() + 6;
    for (int i = 0; i < UpgradeHelpers::numSteps; ++i)
    {
        stepTitles[(size_t) i].setBounds (x, y, 90, 20);
        stepButtons[(size_t) i].setBounds (x, y + 20 + 6, 90, 20);
        x += 96;
    }

    // Step 1's text, the note, then steps 2 to 5.
    const std::pair<juce::Label*, juce::Label*> rows[] {
        { &rowLabels[0], &descriptions[0] }, { &noteLabel, &noteText },
        { &rowLabels[1], &descriptions[1] }, { &rowLabels[2], &descriptions[2] },
        { &rowLabels[3], &descriptions[3] }, { &rowLabels[4], &descriptions[4] },
    };
    // Text rows start at y 130. Each description is 50 high, so rows are 56 apart.
    int rowY = stepButtons[0].getBottom() + 18;
    for (auto [left, right] : rows)
    {
        left->setBounds (rowStart, rowY, 70, 20);
        // The width runs from the label's right edge to 20 px short of the component: 514 − 87 −
        // 20 = 407.
        right->setBounds (rowStart + 76, rowY, w - left->getRight() - 20, 50);
        rowY = right->getBottom() + 6;
    }

    // rowY is now 6 below step 5's description, so the button lands over that description's bottom
    // 22 px.
    updateDeviceNameButton.setBounds ((w - 120) / 2, rowY - 28, 120, 20);
    updateDeviceNameButton.setTooltip ("Click here to update the displaying name of your device.");
}

bool FirmwareUpgradeComponent::keyPressed (const juce::KeyPress& key)
{
    // Escape both flags the waits to stop and ends serial mode.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        bEsc = true;
        bSerial = false;
    }
    else if (isLetterKey (key, 'A'))
    {
        bAuto = ! bAuto;
    }
    else if (isLetterKey (key, 'M'))
    {
        online = ! online;
        setWindowTitle (getWindowName() + (bTest_fwug ? "." : "") + (online ? "" : " [M]"));
    }
    else if (isLetterKey (key, 'O'))
    {
        bForAnyQavlo = ! bForAnyQavlo;
    }
    else if (isLetterKey (key, 'S'))
    {
        bSerial = ! bSerial;
        bEsc = false;
    }
    else if (isLetterKey (key, 'T'))
    {
        bTest_fwug = ! bTest_fwug;
        setWindowTitle (juce::String ("Firmware Upgrade") + (bTest_fwug ? "." : ""));
    }
    else if (key.getKeyCode() == juce::KeyPress::F1Key)
    {
        showAboutDlg();
    }
    // JUCE's Component::keyPressed returns false, so every key travels on to the window, whose
    // witness then keeps it from being handed back.
    return juce::Component::keyPressed (key);
}

void FirmwareUpgradeComponent::buttonClicked (juce::Button* button)
{
    if (button == &updateDeviceNameButton)
    {
        dialogs().showMessageAsync (juce::MessageBoxIconType::NoIcon, {}, runUpdateDeviceNameHelp());
        return;
    }
    // One step at a time: a click while a step runs, in its trailing pauses too, would nest
    // a second step inside it, and the outer one would then overwrite what the inner did.
    if (isStepRunning())
        return;
    using Step = void (FirmwareUpgradeComponent::*)();
    // Order matches stepButtons, so button i runs step i + 1.
    const Step steps[] { &FirmwareUpgradeComponent::doStep1, &FirmwareUpgradeComponent::doStep2,
                         &FirmwareUpgradeComponent::doStep3, &FirmwareUpgradeComponent::doStep4,
                         &FirmwareUpgradeComponent::doStep5 };
    for (int i = 0; i < UpgradeHelpers::numSteps; ++i)
        if (button == &stepButtons[(size_t) i])
            (this->*steps[i])();
}

void FirmwareUpgradeComponent::showAboutDlg()
{
    const auto title = "\n\n" + getProjName() + "\n\nV" + getProjVersion() + "  Build " + juce::String ("90").toUpperCase();
    const auto message = "\n\n \n(c) " + getProjYear() + " " + makerName + ". All rights reserved.";
    dialogs().showMessageAsync (juce::MessageBoxIconType::NoIcon, title, message);
}

void FirmwareUpgradeComponent::userTriedToCloseWindow()
{
    // Closing is refused in automatic mode, while the UI is protected, and while a step runs.
    if (! bAuto && ! protectUiQ && ! isStepRunning())
        quit();
}

void FirmwareUpgradeComponent::quit()
{
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->closeButtonPressed();
}
} // namespace qavlo
