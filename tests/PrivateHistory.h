#pragma once

#include "ScopedEnvironmentVariable.h"
#include "qavlo_UpgradeHistory.h"

// An upgrade history of its own for one test, in a folder removed afterwards.
struct PrivateHistory
{
    PrivateHistory() : folder (juce::File::createTempFile ("velmo-history")), root ("VELMO_SETTINGS_ROOT", folder.getFullPathName())
    {
        folder.createDirectory();
    }
    ~PrivateHistory() { folder.deleteRecursively(); }

    juce::File file() const { return qavlo::upgradeHistoryFile(); }
    std::vector<qavlo::UpgradeRecord> records() const { return qavlo::readUpgradeHistory().records; }

    juce::File folder;
    ScopedEnvironmentVariable root;
};
