#pragma once

#include "../UpgradeTestSupport.h"
#include "EditorTestSupport.h"
#include "ScriptedDialogs.h"
#include "qavlo_DeviceSelectComponent.h"
#include "qavlo_FirmwareUpgrade.h"
#include "qavlo_FirmwareUpgradeComponent.h"
#include "qavlo_UpgradeFlags.h"
#include "qavlo_UpgradeMode.h"

namespace wizardtest
{
// The wizard's own pauses cut short: the steps run in the same order to the same outcomes,
// and a test no longer sits through seconds of them.
inline qavlo::FirmwareUpgradeComponent::Timing shortPauses()
{
    qavlo::FirmwareUpgradeComponent::Timing pauses;
    pauses.connectTryMs = 20;
    pauses.activateSettleMs = pauses.portOpenMs = 1;
    pauses.afterUploadMs = pauses.afterSuccessMs = pauses.beforeRestartMs = pauses.afterRestartMs = 1;
    return pauses;
}

// Step 2's waits for the upgrade-mode port cut short likewise, while the object lives.
struct ScopedShortUpgradeModeWaits
{
    ScopedShortUpgradeModeWaits() { qavlo::setUpgradeModeTiming ({ 1, 2, 5 }); }
    ~ScopedShortUpgradeModeWaits() { qavlo::setUpgradeModeTiming (saved); }
    qavlo::UpgradeModeTiming saved = qavlo::getUpgradeModeTiming();
};

// The wizard in its own window class, off screen, with every title the window gets. Its
// pauses are short unless the test asks for the wizard's own.
struct OpenWizard : juce::ComponentListener
{
    explicit OpenWizard (int pid, bool online = false, qavlo::FirmwareUpgradeComponent::Timing pauses = shortPauses())
        : window (new qavlo::FirmwareUpgradeComponent (pid, online), nullptr), wizard (*window.getWizard())
    {
        wizard.setTiming (pauses);
        window.addComponentListener (this);
    }
    ~OpenWizard() override { window.removeComponentListener (this); }

    void componentNameChanged (juce::Component& c) override { titles.add (c.getName()); }

    // A key as the wizard gets it while it has the keyboard focus.
    bool press (int keyCode) { return wizard.keyPressed (juce::KeyPress (keyCode)); }
    // The step's button clicked; returns when the step (and all it starts) has ended.
    void clickStep (int index) { click (wizard.getStepButton (index)); }
    // "1" for each enabled step button, "0" for each disabled one.
    juce::String enabledButtons()
    {
        juce::String pattern;
        for (int i = 0; i < 5; ++i)
            pattern << (wizard.getStepButton (i).isEnabled() ? "1" : "0");
        return pattern;
    }

    qavlo::FirmwareUpgradeWindow window;
    qavlo::FirmwareUpgradeComponent& wizard;
    juce::StringArray titles;
};

// Modal scripts for the port chooser: take what it preselected, or choose the shown name.
inline int takePreselection (juce::Component& content)
{
    return dynamic_cast<qavlo::DeviceSelectComponent*> (&content) != nullptr ? 1 : 0;
}

inline std::function<int (juce::Component&)> choosePort (const juce::String& shownName)
{
    return [shownName] (juce::Component& content)
    {
        auto* chooser = dynamic_cast<qavlo::DeviceSelectComponent*> (&content);
        if (chooser == nullptr)
            return 0;
        auto& box = chooser->getComboBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == shownName)
                box.setSelectedItemIndex (i, juce::sendNotificationSync);
        return chooser->getLastSelectedDevice() == shownName ? 1 : 0;
    };
}

// The wizard's modes back to how a fresh run finds them.
struct ScopedWizardModes
{
    ~ScopedWizardModes()
    {
        qavlo::bAuto = qavlo::bSerial = qavlo::bTest_fwug = qavlo::bEsc = qavlo::protectUiQ = false;
        qavlo::bForAnyQavlo = true;
        qavlo::_num_UpgradeSuccess = 0;
    }
};

// Runs an action from the message loop after a delay, as a person would act while a step waits.
struct Later : juce::Timer
{
    Later (int ms, std::function<void()> f) : action (std::move (f)) { startTimer (ms); }
    ~Later() override { stopTimer(); }
    void timerCallback() override
    {
        stopTimer();
        action();
    }
    std::function<void()> action;
};
} // namespace wizardtest
