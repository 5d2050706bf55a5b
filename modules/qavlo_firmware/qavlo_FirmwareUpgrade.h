#pragma once

#include "SleepingPeer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qavlo
{
class FirmwareUpgradeComponent;

// Opens the upgrade wizard for product pid as a modal dialog over parent and returns when it
// closes. warnFirst shows the hub warning first (Cancel there returns 0 and opens nothing);
// online takes the firmware from the maker's server rather than from a local file.
class FirmwareUpgrade
{
public:
    static int runWizardDialogModal (int pid, juce::Component* parent, bool warnFirst, bool online);
    // The OK/Cancel warning about hubs and power; true for OK.
    static bool displayWarningAboutHUBs();
};

// The wizard's window: Escape does not close it (Escape stops the wizard's waits), the
// window's close button goes to the wizard, which refuses while it works, and the shortcut
// keys reach the wizard at once and after every dialog it showed: the keyboard focus goes to
// the wizard as soon as the window has it, and a key that finds no focus inside the wizard is
// handed to it.
class FirmwareUpgradeWindow final : public juce::DialogWindow
{
public:
    FirmwareUpgradeWindow (FirmwareUpgradeComponent* wizard, juce::Component* parent);
    ~FirmwareUpgradeWindow() override;

    // Null once the window has let go of its content.
    FirmwareUpgradeComponent* getWizard() const;

    void closeButtonPressed() override { setVisible (false); }
    void userTriedToCloseWindow() override;
    // Asleep while the wizard waits and nothing in it changes.
    juce::ComponentPeer* createNewPeer (int styleFlags, void* native) override { return createSleepingPeer (*this, styleFlags, native); }
    void focusGained (FocusChangeType) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    // Listens to the wizard's keys: notes that the key now travelling up to the window has
    // passed through the wizard already.
    struct KeyWitness final : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress&, juce::Component*) override
        {
            sawKey = true;
            return false;
        }
        bool sawKey = false;
    };
    KeyWitness wizardKeys;
};
} // namespace qavlo
