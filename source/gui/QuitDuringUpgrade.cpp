#include "QuitDuringUpgrade.h"

#include "Dialogs.h"
#include "qavlo_UpgradeActivity.h"

bool refuseQuitDuringUpgrade()
{
    if (! qavlo::isUpgradeRunning())
        return false;
    // One refusal on screen at a time: a user who keeps asking gets the box that is up, brought
    // to the front, rather than a new box for every click. Called on the message thread only.
    static juce::Component::SafePointer<juce::Component> shown;
    if (shown != nullptr)
    {
        shown->toFront (true);
        return true;
    }
    auto& desktop = juce::Desktop::getInstance();
    const int before = desktop.getNumComponents();
    dialogs().showMessageAsync (juce::MessageBoxIconType::WarningIcon, "Tessel Velmo", qavlo::quitRefusedMessage);
    if (desktop.getNumComponents() > before)
        shown = desktop.getComponent (desktop.getNumComponents() - 1);
    return true;
}
