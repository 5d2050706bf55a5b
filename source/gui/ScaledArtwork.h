#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One picture of the compiled-in artwork, with the same picture drawn at twice the pixels where
// the resources have it (NAME_2x.png). Above 100 % the display has more than one pixel per unit:
// the doubled picture then keeps edges and lettering crisp, where the plain one would be blown up.
struct ScaledArtwork
{
    juce::Image normal;
    // The compiled-in file of the double, decoded only when a display above 100 % first draws
    // it: at 100 % the doubles would take a third of the editor's memory for nothing.
    const char* doubledData = nullptr;
    int doubledSize = 0;

    juce::Image doubled() const;

    // The picture of a resource file, such as "kbd3.png", and its double if there is one.
    static ScaledArtwork named (const juce::String& fileName);

    // Fills area (in units) with the picture that suits the pixels g draws at.
    void draw (juce::Graphics& g, juce::Rectangle<float> area,
               juce::RectanglePlacement placement = juce::RectanglePlacement::stretchToFit) const;
};

// An image component that shows a ScaledArtwork at whatever scale the display has. Its image, as
// getImage() gives it, is the picture at its own size.
class ScaledArtworkComponent : public juce::ImageComponent
{
public:
    using juce::ImageComponent::ImageComponent;

    void setArtwork (const ScaledArtwork& artwork);
    void paint (juce::Graphics& g) override;

private:
    ScaledArtwork artwork;
};
