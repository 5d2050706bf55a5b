/*
 * Builds the About box's content: three labels and a link, each created in the constructor and
 * styled by one helper. resized() places them at fixed coordinates over the dark fill that paint()
 * draws. versionLine() is static, so the version text can be read without a box. The constructor
 * sets the size last, once every child exists.
 */
#include "AboutComponent.h"

namespace
{
// Sets the light text colour both for the label and for its text editor, with a transparent editor
// background, and turns editing by single and double click off.
void styleLabel (juce::Label& label, float height, const juce::String& style, juce::Justification justification)
{
    label.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain)
                       .withTypefaceStyle (style));
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));
    label.setColour (juce::TextEditor::textColourId, juce::Colour (0xffeeeeee));
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}
} // namespace

juce::String AboutComponent::versionLine()
{
    // The build code is upper-cased before it is joined onto the version.
    return juce::String ("V") + "1.18" + " Build " + juce::String ("3d").toUpperCase();
}

AboutComponent::AboutComponent()
{
    title = std::make_unique<juce::Label> (juce::String(), juce::translate ("Tessel Velmo"));
    styleLabel (*title, 50.0f, "Bold", juce::Justification::centred);
    addAndMakeVisible (*title);

    notice = std::make_unique<juce::Label> (juce::String(), juce::translate ("(c) 2012-2019 Qavlo Audio"));
    styleLabel (*notice, 15.0f, "Regular", juce::Justification::centredLeft);
    addAndMakeVisible (*notice);

    link = std::make_unique<juce::HyperlinkButton> (juce::translate ("About Us"), juce::URL (makerSite));
    link->setTooltip (juce::translate (makerSite));
    link->setColour (juce::HyperlinkButton::textColourId, juce::Colours::red);
    addAndMakeVisible (*link);

    version = std::make_unique<juce::Label> (juce::String(), versionLine());
    styleLabel (*version, 18.0f, "Regular", juce::Justification::centred);
    addAndMakeVisible (*version);

    // Must come after the children are made: the size change calls resized(), which dereferences
    // all four.
    setSize (500, 278);
}

AboutComponent::~AboutComponent()
{
    title = nullptr;
    notice = nullptr;
    link = nullptr;
    version = nullptr;
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff222222));
}

void AboutComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Title and version are 480 wide and start at half the width minus 240, so at the width of 500
    // they start at x 10. The link keeps 36 pixels from the bottom, which puts it at y 242 for a
    // height of 278.
    title->setBounds (w / 2 - 240, 72, 480, 56);
    version->setBounds (w / 2 - 240, 128, 480, 24);
    notice->setBounds (13, 243, 195, 24);
    link->setBounds (393, h - 36, 94, 24);
}
