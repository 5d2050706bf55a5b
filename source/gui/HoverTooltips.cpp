#include "HoverTooltips.h"

HoverTooltips::HoverTooltips (juce::Component& a, int millisecondsBeforeTipAppears)
    : area (a), delayMs (millisecondsBeforeTipAppears)
{
    area.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips() { area.removeMouseListener (this); }

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    if (! window)
        window.emplace (nullptr, delayMs);
}

void HoverTooltips::mouseExit (const juce::MouseEvent& e)
{
    // Moving from one control to the next leaves one and enters the other: only leaving the
    // whole area ends the tooltips.
    if (! area.getScreenBounds().contains (e.getScreenPosition().roundToInt()))
        window.reset();
}
