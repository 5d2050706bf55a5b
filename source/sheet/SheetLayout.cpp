#include "SheetLayout.h"
#include "Arrays.h"
#include "SurfaceLayout.h"

namespace SheetLayout
{
namespace
{
constexpr int jogButton = 16; // a button drawn as the jog dial's centre

constexpr float top = 260.0f; // below the heading

// The button group, the fader and the wheels (the surface's left part) are spread out;
// the keys and pedals are scaled evenly.
constexpr float groupScaleX = 5.6f, groupScaleY = 3.8f;
constexpr float keysLeft = 1250.0f, keysScale = 1.65f;
constexpr float buttonSize = 76.0f, wheelWidth = 60.0f, faderWidth = 30.0f, pedalWidth = 110.0f, pedalHeight = 60.0f;
constexpr float labelWidth = 180.0f, labelHeight = 54.0f, labelGap = 4.0f;
// The jog dial's pictures: two halves, each about twice as wide as high.
constexpr float dialAspect = 76.0f / 38.5f;

constexpr float minFontHeight = 15.0f, maxFontHeight = 26.0f, labelPadding = 4.0f;

juce::Point<float> toSheet (float x, float y)
{
    if (x < 240.0f)
        return { 60.0f + (x - 36.0f) * groupScaleX, top + (y - 17.0f) * groupScaleY };
    const float keysTop = top + (59.0f - 17.0f) * groupScaleY;
    return { keysLeft + (x - 257.0f) * keysScale, keysTop + (y - 59.0f) * keysScale };
}

juce::Rectangle<float> mapped (const SurfacePlace& p)
{
    return { toSheet ((float) p.x, (float) p.y), toSheet ((float) (p.x + p.w), (float) (p.y + p.h)) };
}

juce::Rectangle<float> under (juce::Rectangle<float> control)
{
    return { control.getCentreX() - labelWidth / 2, control.getBottom() + labelGap, labelWidth, labelHeight };
}
} // namespace

juce::Rectangle<float> controlBounds (int cid)
{
    const auto* p = surfacePlaceOf (cid);
    if (p == nullptr)
        return {};
    const auto area = mapped (*p);
    if (controlIsButton (cid) && cid != jogButton)
        return area.withSizeKeepingCentre (buttonSize, buttonSize);
    if (controlIsWheel (cid))
        return area.withSizeKeepingCentre (wheelWidth, area.getHeight());
    if (controlIsPedal (cid))
        return area.withSizeKeepingCentre (pedalWidth, pedalHeight);
    if (controlIsKnob (cid) || cid == jogButton)
        return area.withSizeKeepingCentre (area.getHeight() * dialAspect, area.getHeight());
    if (controlIsFader (cid))
        return area.withSizeKeepingCentre (faderWidth, area.getHeight());
    return area;
}

juce::Rectangle<float> labelBounds (int cid)
{
    if (surfacePlaceOf (cid) == nullptr || isInactiveControl (cid))
        return {};
    const auto control = controlBounds (cid);
    if (controlIsPiano (cid))
        return { control.getCentreX() - 200.0f, control.getY() - labelHeight - 12.0f, 400.0f, labelHeight };
    if (controlIsFader (cid)) // beside the slot: the button group's left column lies under it
        return { control.getRight() + 30.0f, control.getCentreY() - labelHeight / 2, labelWidth, labelHeight };
    // On the jog dial's outer edge, the wheel's at the top and the button's at the bottom: the
    // dial fills the room around it.
    if (controlIsKnob (cid))
        return control.withSizeKeepingCentre (260.0f, control.getHeight()).withTrimmedTop (14.0f).withHeight (labelHeight);
    if (cid == jogButton)
        return control.withSizeKeepingCentre (260.0f, control.getHeight()).withTrimmedTop (control.getHeight() - labelHeight);
    return under (control);
}

juce::String labelTextOf (const ControlSummary& c)
{
    const auto name = c.name.trim();
    if (name.isNotEmpty() && name != "--")
        return name;
    const juce::String type (msgTypes[(size_t) juce::jlimit (0, 3, c.type.getType())]);
    return c.type.getType() == CtType::pitch ? type : type + " " + juce::String (c.number);
}

juce::Font labelFont (float height)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

FittedText fitText (const juce::String& text, juce::Rectangle<float> box)
{
    const auto words = juce::StringArray::fromTokens (text.trim(), " ", {});
    const float room = box.getWidth() - 2 * labelPadding;
    for (float h = maxFontHeight; h >= minFontHeight; h -= 0.5f)
    {
        const auto font = labelFont (h);
        juce::StringArray lines;
        bool wordTooWide = false;
        for (const auto& word : words)
        {
            if (word.isEmpty())
                continue;
            wordTooWide = wordTooWide || font.getStringWidthFloat (word) > room;
            const auto joined = lines.isEmpty() ? word : lines[lines.size() - 1] + " " + word;
            if (! lines.isEmpty() && font.getStringWidthFloat (joined) <= room)
                lines.set (lines.size() - 1, joined);
            else
                lines.add (word);
        }
        if (! wordTooWide && (float) lines.size() * font.getHeight() <= box.getHeight() - 2 * labelPadding)
            return { h, lines, true };
    }
    return { minFontHeight, { text.trim() }, false };
}
} // namespace SheetLayout
