/*
 * Loads artwork from the compiled-in resources: the plain picture is decoded at once, while the
 * double's resource is only located, then decoded each time draw picks it. draw picks the double
 * only when the context draws more than about 1.01 physical pixels per unit.
 */
#include "ScaledArtwork.h"
#include "Artwork.h"
#include "BinaryData.h"

namespace
{
// The binary data names a file "kbd3.png" kbd3_png.
const char* resource (const juce::String& fileName, int& size)
{
    size = 0;
    // A missing resource returns null with size left at 0, so named leaves that picture empty or
    // without a double.
    return BinaryData::getNamedResource (fileName.replaceCharacter ('.', '_').toRawUTF8(), size);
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
    ScaledArtwork artwork;
    int size = 0;
    if (const auto* data = resource (fileName, size))
        artwork.normal = artworkImage (data, size);
    artwork.doubledData = resource (stem + "_2x" + extension, artwork.doubledSize);
    return artwork;
}

juce::Image ScaledArtwork::doubled() const
{
    return doubledData != nullptr ? artworkImage (doubledData, doubledSize) : juce::Image();
}

void ScaledArtwork::draw (juce::Graphics& g, juce::Rectangle<float> area, juce::RectanglePlacement placement) const
{
    if (doubledData != nullptr && drawsAboveOnePixelPerUnit (g))
    {
        const auto doubled = this->doubled();
        // The doubled picture stands for the plain one: placed as the plain one would be.
        const auto target = placement.appliedTo (normal.getBounds().toFloat(), area);
        g.drawImage (doubled, target, juce::RectanglePlacement::stretchToFit);
        return;
    }
    g.drawImage (normal, area, placement);
}

void ScaledArtworkComponent::setArtwork (const ScaledArtwork& a)
{
    artwork = a;
    setImage (artwork.normal);
}

void ScaledArtworkComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    artwork.draw (g, getLocalBounds().toFloat(), getImagePlacement());
}
