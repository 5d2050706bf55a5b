#include "qavlo_FirmwareUpgrade.h"

#include "Dialogs.h"
#include "qavlo_FirmwareUpgradeComponent.h"

#include <utility>

namespace qavlo
{
bool FirmwareUpgrade::displayWarningAboutHUBs()
{
    return dialogs().askOkCancel (juce::MessageBoxIconType::InfoIcon, "Firmware Upgrader about to start",
                                  "\n* IMPORTANT WARNING! *\n\n"
                                  "FAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!\n\n"
                                  "- Connect ONLY the device you want to update\n"
                                  "- Make sure the power supply is connected (if any)\n"
                                  "- Connect device directly to computer (no hub)\n"
                                  "- Do not touch device during firmware update");
}

int FirmwareUpgrade::runWizardDialogModal (int pid, juce::Component* parent, bool warnFirst, bool online)
{
    if (warnFirst && ! displayWarningAboutHUBs())
        return 0;
    FirmwareUpgradeWindow window (new FirmwareUpgradeComponent (pid, online), parent);
    return dialogs().runModal (window);
}

FirmwareUpgradeWindow::FirmwareUpgradeWindow (FirmwareUpgradeComponent* wizard, juce::Component* parent)
    : juce::DialogWindow ("Firmware Upgrade", juce::Colours::lightgrey, false, false,
                          parent != nullptr ? juce::Component::getApproximateScaleFactorForComponent (parent) : 1.0f)
{
    // The title bar first: switching it later would keep the window's size and stretch the wizard.
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentOwned (wizard, true);
    centreAroundComponent (parent, getWidth(), getHeight());
    // On the desktop once it is set up: each change above, made on the desktop, made a new X window.
    addToDesktop();
    wizard->addKeyListener (&wizardKeys);
}

FirmwareUpgradeWindow::~FirmwareUpgradeWindow()
{
    if (auto* wizard = getWizard())
        wizard->removeKeyListener (&wizardKeys);
}

FirmwareUpgradeComponent* FirmwareUpgradeWindow::getWizard() const
{
    return dynamic_cast<FirmwareUpgradeComponent*> (getContentComponent());
}

void FirmwareUpgradeWindow::userTriedToCloseWindow()
{
    if (auto* wizard = getWizard())
        wizard->userTriedToCloseWindow();
}

void FirmwareUpgradeWindow::focusGained (FocusChangeType)
{
    if (auto* wizard = getWizard())
        wizard->grabKeyboardFocus();
}

bool FirmwareUpgradeWindow::keyPressed (const juce::KeyPress& key)
{
    // A key from inside the wizard has passed through it already on its way up. Where the
    // focus is cannot tell that any more: the About box that F1 opened has taken it.
    const bool passedWizard = std::exchange (wizardKeys.sawKey, false);
    if (auto* wizard = getWizard(); wizard != nullptr && ! passedWizard)
        wizard->keyPressed (key);
    return juce::DialogWindow::keyPressed (key);
}
} // namespace qavlo
