#include "ScaledArtwork.h"
#include "Artwork.h"
#include "BinaryData.h"

namespace
{
juce::Image resource (const juce::String& fileName)
{
    // The binary data names a file "kbd3.png" kbd3_png.
    int size = 0;
    const auto* data = BinaryData::getNamedResource (fileName.replaceCharacter ('.', '_').toRawUTF8(), size);
    return data != nullptr ? artworkImage (data, size) : juce::Image();
}

bool drawsAboveOnePixelPerUnit (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() > 1.01f;
}
} // namespace

ScaledArtwork ScaledArtwork::named (const juce::String& fileName)
{
    const auto stem = fileName.upToLastOccurrenceOf (".", false, false);
    const auto extension = fileName.fromLastOccurrenceOf (".", true, false);
    return { resource (fileName), resource (stem + "_2x" + extension) };
}

void ScaledArtwork::draw (juce::Graphics& g, juce::Rectangle<float> area, juce::RectanglePlacement placement) const
{
    if (doubled.isValid() && drawsAboveOnePixelPerUnit (g))
    {
        // The doubled picture stands for the plain one: placed as the plain one would be.
        const auto target = placement.appliedTo (normal.getBounds().toFloat(), area);
        g.drawImage (doubled, target, juce::RectanglePlacement::stretchToFit);
        return;
    }
    g.drawImage (normal, area, placement);
}

void ScaledArtworkComponent::setArtwork (const ScaledArtwork& artwork)
{
    doubled = artwork.doubled;
    setImage (artwork.normal);
}

void ScaledArtworkComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    ScaledArtwork { getImage(), doubled }.draw (g, getLocalBounds().toFloat(), getImagePlacement());
}
