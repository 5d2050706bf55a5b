#pragma once

#include <juce_core/juce_core.h>

// The texts of the wizard's steps.
namespace qavlo::UpgradeHelpers
{
inline constexpr int numSteps = 5;

// The step buttons' texts: "Connect", "Erase", "Activate", "Select Version" or "Load File",
// "Upgrade".
juce::String buttonNameForStep (int step, bool online);
// What the user does in the step, shown beside it.
juce::String descriptionForStep (int step, bool online);
} // namespace qavlo::UpgradeHelpers
