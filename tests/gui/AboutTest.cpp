/*
 * Checks an AboutComponent built with no arguments: its fixed size, the texts of its labels and
 * link, where each child sits, how each label is drawn, and one background pixel. Each table loop
 * streams the child's name or text into a failure, so a mismatch says which child it was.
 */
#include "AboutComponent.h"

#include <gtest/gtest.h>

// The About box's fixed content, look and layout.
TEST (About, ShowsNameVersionNoticeAndLinkInPlace)
{
    AboutComponent about;
    EXPECT_EQ (about.getWidth(), 500);
    EXPECT_EQ (about.getHeight(), 278);

    EXPECT_EQ (about.getTitleLabel().getText(), "Tessel Velmo");
    EXPECT_EQ (about.getVersionLabel().getText(), "V1.18 Build 3D");
    EXPECT_TRUE (about.getNoticeLabel().getText().contains ("Qavlo"));
    EXPECT_EQ (about.getLink().getButtonText(), "About Us");
    // The link's URL and its tooltip must both equal AboutComponent::makerSite; toString (false)
    // leaves out any URL parameters before the comparison.
    EXPECT_EQ (about.getLink().getURL().toString (false), AboutComponent::makerSite);
    EXPECT_EQ (about.getLink().getTooltip(), AboutComponent::makerSite);
    EXPECT_EQ (about.getLink().findColour (juce::HyperlinkButton::textColourId), juce::Colours::red);

    struct Case { juce::Component* child; juce::Rectangle<int> bounds; };
    // Bounds are relative to the 500 by 278 area: for example, the link ends at 393 + 94 = 487,
    // inside the width.
    for (const auto& c : { Case { &about.getTitleLabel(), { 10, 72, 480, 56 } },
                           Case { &about.getVersionLabel(), { 10, 128, 480, 24 } },
                           Case { &about.getNoticeLabel(), { 13, 243, 195, 24 } },
                           Case { &about.getLink(), { 393, 242, 94, 24 } } })
    {
        EXPECT_EQ (c.child->getBounds(), c.bounds) << c.child->getName();
        EXPECT_TRUE (c.child->isVisible());
    }

    struct LabelCase { juce::Label* label; float height; bool bold; juce::Justification justification; };
    for (const auto& c : { LabelCase { &about.getTitleLabel(), 50.0f, true, juce::Justification::centred },
                           LabelCase { &about.getNoticeLabel(), 15.0f, false, juce::Justification::centredLeft },
                           LabelCase { &about.getVersionLabel(), 18.0f, false, juce::Justification::centred } })
    {
        EXPECT_FLOAT_EQ (c.label->getFont().getHeight(), c.height) << c.label->getText();
        EXPECT_EQ (c.label->getFont().isBold(), c.bold) << c.label->getText();
        EXPECT_EQ (c.label->getJustificationType(), c.justification) << c.label->getText();
        EXPECT_FALSE (c.label->isEditable());
        // Every label shares this text colour and a fully transparent editor background, whatever
        // its size.
        EXPECT_EQ (c.label->findColour (juce::Label::textColourId), juce::Colour (0xffeeeeee));
        EXPECT_EQ (c.label->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0x00000000));
    }

    // The background is painted dark behind the children.
    auto snapshot = about.createComponentSnapshot (about.getLocalBounds());
    // The point (250, 10) lies above the title's top at y 72, so no child covers the pixel tested.
    EXPECT_EQ (snapshot.getPixelAt (250, 10), juce::Colour (0xff222222));
}
