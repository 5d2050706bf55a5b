#include "ScaledArtwork.h"

#include <gtest/gtest.h>

// The artwork on scaled displays: every picture the editor shows has its double, and a picture
// drawn at 200 % is the double pixel for pixel, not the plain picture blown up.
namespace
{
const char* const pictures[] = { "kbd3.png", "kbd4.png", "kbd5.png", "kbd6.png", "kbd8.png", "knoNor.png", "monNor.png", "prod.png" };

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;
    return true;
}

// The component drawn over opaque white at the given scale, and the picture drawn the same way.
juce::Image drawn (juce::Component& c, float scale)
{
    juce::Image out (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale), juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (out);
    g.fillAll (juce::Colours::white);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return out;
}

juce::Image drawn (const juce::Image& picture)
{
    juce::Image out (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
    juce::Graphics g (out);
    g.fillAll (juce::Colours::white);
    g.drawImageAt (picture, 0, 0);
    return out;
}
} // namespace

TEST (ScaledArtwork, EveryPictureHasItsDoubleAndADisplayAt200PercentShowsIt)
{
    for (auto* name : pictures)
    {
        SCOPED_TRACE (name);
        const auto art = ScaledArtwork::named (name);
        ASSERT_TRUE (art.normal.isValid());
        ASSERT_TRUE (art.doubled().isValid());
        EXPECT_EQ (art.doubled().getBounds(), art.normal.getBounds() * 2);

        ScaledArtworkComponent view;
        view.setArtwork (art);
        view.setSize (art.normal.getWidth(), art.normal.getHeight());
        EXPECT_TRUE (view.getImage() == art.normal); // what the editor's other code sees
        EXPECT_TRUE (samePixels (drawn (view, 1.0f), drawn (art.normal)));
        EXPECT_TRUE (samePixels (drawn (view, 2.0f), drawn (art.doubled())));
    }
}
