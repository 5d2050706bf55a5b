#include "QuitDuringUpgrade.h"

#include "Dialogs.h"
#include "qavlo_UpgradeActivity.h"

bool refuseQuitDuringUpgrade()
{
    if (! qavlo::isUpgradeRunning())
        return false;
    dialogs().showMessageAsync (juce::MessageBoxIconType::WarningIcon, "Tessel Velmo", qavlo::quitRefusedMessage);
    return true;
}
