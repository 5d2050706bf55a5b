#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

// Tooltips for a component and everything in it. JUCE's tooltip window asks the system where
// the pointer is about eight times a second for as long as it exists, wherever the pointer
// is; this one exists only while the pointer is over the component, so an editor left idle
// costs nothing for its tooltips.
class HoverTooltips final : public juce::MouseListener
{
public:
    HoverTooltips (juce::Component& area, int millisecondsBeforeTipAppears);
    ~HoverTooltips() override;

    bool isActive() const { return window.has_value(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    juce::Component& area;
    const int delayMs;
    std::optional<juce::TooltipWindow> window;

    JUCE_DECLARE_NON_COPYABLE (HoverTooltips)
};
