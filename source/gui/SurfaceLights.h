#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Lights up, over the control surface, the controls that just sent something, and puts the
// lights out a moment after the last message. Clicks go through to the views underneath.
class SurfaceLights : public juce::Component, private juce::Timer
{
public:
    SurfaceLights();

    // Lights these controls (and only these) for a moment.
    void light (const juce::Array<int>& cids);
    const juce::Array<int>& getLit() const { return lit; }

    void paint (juce::Graphics&) override;

    static constexpr int litMs = 600;
    static constexpr juce::uint32 lightColour = 0xffff8c00;

private:
    void timerCallback() override;

    juce::Array<int> lit;
};
