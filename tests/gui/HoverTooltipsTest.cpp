#include "Dialogs.h"
#include "HoverTooltips.h"

#include <gtest/gtest.h>

namespace
{
juce::MouseEvent pointerAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, position, now, 0, false };
}
} // namespace

TEST (HoverTooltips, LiveOnlyWhileThePointerIsOverTheArea)
{
    juce::Component area, control, other;
    area.setBounds (0, 0, 200, 100);
    control.setBounds (10, 10, 50, 20);
    other.setBounds (70, 10, 50, 20);
    area.addAndMakeVisible (control);
    area.addAndMakeVisible (other);
    HoverTooltips tooltips (area, 0);
    EXPECT_FALSE (tooltips.isActive());

    tooltips.mouseEnter (pointerAt (area, { 5, 5 }));
    EXPECT_TRUE (tooltips.isActive());

    // From one control to the next: leaving the first still finds the pointer over the area.
    tooltips.mouseExit (pointerAt (control, { 55, 5 }));
    tooltips.mouseEnter (pointerAt (other, { 5, 5 }));
    EXPECT_TRUE (tooltips.isActive());

    // Out past the area's edge, from a control at the edge as from the area itself.
    tooltips.mouseExit (pointerAt (other, { 5, -30 }));
    EXPECT_FALSE (tooltips.isActive());
    tooltips.mouseEnter (pointerAt (area, { 199, 99 }));
    tooltips.mouseExit (pointerAt (area, { 200, 50 }));
    EXPECT_FALSE (tooltips.isActive());
}

// A box that opens hides the tooltip on the screen, which JUCE would leave there until the
// pointer moved (and a tip shown by hand until a click).
TEST (HoverTooltips, HiddenWhenABoxOpens)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display";

    juce::TooltipWindow tips (nullptr, 0);
    tips.displayTip ({ 300, 300 }, "Checks that the keyboard sends what this map says");
    ASSERT_TRUE (tips.isVisible());
    dialogs().showMessageAsync (juce::MessageBoxIconType::WarningIcon, "Firmware Upgrader about to start", "A warning");
    EXPECT_FALSE (tips.isVisible());
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
