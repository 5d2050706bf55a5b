/*
 * Draws over the surface a translucent rounded box around each lit control, using the bounds
 * MixerSection gives, and stays hidden while nothing is lit. Each light call restarts the litMs
 * timer, so a stream of calls keeps the lights on until litMs after the last call.
 */
#include "SurfaceLights.h"
#include "MixerSection.h"

SurfaceLights::SurfaceLights()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

void SurfaceLights::light (const juce::Array<int>& cids)
{
    lit = cids;
    setVisible (! lit.isEmpty());
    repaint();
    // One timer per burst of messages, stopped once the lights are out: nothing runs while idle.
    if (lit.isEmpty())
        stopTimer();
    else
        startTimer (litMs);
}

void SurfaceLights::timerCallback()
{
    stopTimer();
    light ({});
}

void SurfaceLights::paint (juce::Graphics& g)
{
    const juce::Colour colour (lightColour);
    for (int cid : lit)
    {
        const auto area = MixerSection::boundsOf (cid).toFloat().expanded (3.0f);
        g.setColour (colour.withAlpha (0.35f));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (colour);
        g.drawRoundedRectangle (area, 4.0f, 3.0f);
    }
}
