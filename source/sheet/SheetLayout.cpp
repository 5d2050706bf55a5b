/*
 * Maps each panel control's place on the surface onto a paper sheet, derives the boxes where
 * controls, their labels and the panel's captions are drawn, then fits label text into those
 * boxes. toSheet is the single coordinate transform: places left of x 240 are stretched unevenly,
 * and the rest are scaled evenly and anchored so the keys begin level with where the group's y 59
 * lands. controlBounds, labelBounds and captions all start from mapped places, with the knobs and
 * the jog button taken from dialBounds instead. printableName, usualChannel and labelTextOf build
 * the label text that fitText then breaks into lines.
 */
#include "SheetLayout.h"
#include "Arrays.h"
#include "SurfaceLayout.h"

namespace SheetLayout
{
namespace
{
// Control id 16 is drawn as the lower half of the dial rather than as a square button, and it is
// left out of the button captions.
constexpr int jogButton = 16; // a button drawn as the jog dial's centre

constexpr float top = 260.0f; // below the heading

// The button group, the fader and the wheels (the surface's left part) are spread out;
// the keys and pedals are scaled evenly.
constexpr float groupScaleX = 5.6f, groupScaleY = 3.8f;
constexpr float keysLeft = 1250.0f, keysScale = 1.65f;
// Drawn sizes that replace the mapped size while keeping its centre; wheels and faders keep the
// mapped height.
constexpr float buttonSize = 76.0f, wheelWidth = 60.0f, faderWidth = 30.0f, pedalWidth = 110.0f, pedalHeight = 60.0f;
constexpr float labelWidth = 180.0f, labelHeight = 60.0f, labelGap = 4.0f;

// The jog dial is drawn whole and to the right of where the surface has it, so that its two
// labels stand beside it, between the left column's labels and the dial, off every button.
constexpr float dialDiameter = 210.0f, dialShift = 100.0f, dialLabelWidth = 170.0f, dialLabelGap = 16.0f;

// fitText tries font heights from 26 down to 15 in half steps, and keeps the padding clear inside
// each label box.
constexpr float minFontHeight = 15.0f, maxFontHeight = 26.0f, labelPadding = 4.0f;
constexpr float captionHeight = 34.0f;

juce::Point<float> toSheet (float x, float y)
{
    // The split is by x alone: any place left of 240 gets the group's stretch, whatever its y.
    if (x < 240.0f)
        return { 60.0f + (x - 36.0f) * groupScaleX, top + (y - 17.0f) * groupScaleY };
    const float keysTop = top + (59.0f - 17.0f) * groupScaleY;
    return { keysLeft + (x - 257.0f) * keysScale, keysTop + (y - 59.0f) * keysScale };
}

// Both corners are mapped, so the size scales with the same factors as the position.
juce::Rectangle<float> mapped (const SurfacePlace& p)
{
    return { toSheet ((float) p.x, (float) p.y), toSheet ((float) (p.x + p.w), (float) (p.y + p.h)) };
}

// A fixed-width box centred below the control, labelGap under its bottom; it may be wider than the
// control itself.
juce::Rectangle<float> under (juce::Rectangle<float> control)
{
    return { control.getCentreX() - labelWidth / 2, control.getBottom() + labelGap, labelWidth, labelHeight };
}
} // namespace

juce::Rectangle<float> dialBounds()
{
    // Requires surfacePlaceOf to find places for ids 17 and 16.
    const auto wheel = mapped (*surfacePlaceOf (17)), button = mapped (*surfacePlaceOf (jogButton));
    // Shifted dialShift to the right of the wheel's centre, and set halfway between the wheel's
    // bottom and the button's top: a bottom of 500 and a top of 700 give 600.
    const juce::Point<float> centre (wheel.getCentreX() + dialShift, (wheel.getBottom() + button.getY()) / 2);
    return juce::Rectangle<float> (dialDiameter, dialDiameter).withCentre (centre);
}

juce::Rectangle<float> controlBounds (int cid)
{
    const auto* p = surfacePlaceOf (cid);
    if (p == nullptr)
        return {};
    // Every knob id gets the same box, the dial's upper half.
    if (controlIsKnob (cid))
        return dialBounds().withHeight (dialDiameter / 2);
    // This check comes before the button branch, so id 16 never shrinks to a square.
    if (cid == jogButton)
        return dialBounds().withTrimmedTop (dialDiameter / 2);
    // The remaining kinds keep their mapped centre and change only their size; an unclassified id
    // keeps the whole mapped area.
    const auto area = mapped (*p);
    if (controlIsButton (cid))
        return area.withSizeKeepingCentre (buttonSize, buttonSize);
    if (controlIsWheel (cid))
        return area.withSizeKeepingCentre (wheelWidth, area.getHeight());
    if (controlIsPedal (cid))
        return area.withSizeKeepingCentre (pedalWidth, pedalHeight);
    if (controlIsFader (cid))
        return area.withSizeKeepingCentre (faderWidth, area.getHeight());
    return area;
}

juce::Rectangle<float> labelBounds (int cid)
{
    // Inactive controls and ids without a place carry no label.
    if (surfacePlaceOf (cid) == nullptr || isInactiveControl (cid))
        return {};
    const auto control = controlBounds (cid);
    // Piano labels go above the keys: 400 wide, centred, and 12 units clear of the top.
    if (controlIsPiano (cid))
        return { control.getCentreX() - 200.0f, control.getY() - labelHeight - 12.0f, 400.0f, labelHeight };
    if (controlIsFader (cid)) // beside the slot: the button group's left column lies under it
        return { control.getRight() + 30.0f, control.getCentreY() - labelHeight / 2, labelWidth, labelHeight };
    // Beside the dial, each level with its half.
    if (controlIsKnob (cid) || cid == jogButton)
        return { dialBounds().getX() - dialLabelGap - dialLabelWidth, control.getCentreY() - labelHeight / 2,
                 dialLabelWidth, labelHeight };
    // Every other control, buttons, wheels and pedals included, gets the box under it.
    return under (control);
}

juce::Font captionFont() { return labelFont (20.0f).boldened(); }

const std::vector<Caption>& captions()
{
    // Built on the first call and kept for the rest of the program.
    static const auto all = []
    {
        std::vector<Caption> list;
        for (const auto& p : surfacePlaces())
        {
            const auto area = controlBounds (p.cid);
            const bool inactive = isInactiveControl (p.cid);
            if (p.cid == 42 || p.cid == 43)
                continue; // the octave pair: one caption below
            // Buttons other than the jog one, and pedals, print inside their own box; wheels get a
            // strip captionHeight tall just above, widened by 30 on each side; other kinds get no
            // caption.
            if ((controlIsButton (p.cid) && p.cid != jogButton) || controlIsPedal (p.cid))
                list.push_back ({ p.caption, area, true, inactive });
            else if (controlIsWheel (p.cid))
                list.push_back ({ p.caption, area.withY (area.getY() - captionHeight - 4.0f).withHeight (captionHeight).expanded (30.0f, 0.0f),
                                  false, false });
        }
        // The union spans both octave controls; their shared caption sits 2 units below it and is
        // marked inactive.
        const auto pair = controlBounds (42).getUnion (controlBounds (43));
        list.push_back ({ "<Octave>", pair.withY (pair.getBottom() + 2.0f).withHeight (captionHeight), false, true });
        return list;
    }();
    return all;
}

juce::String printableName (const juce::String& name)
{
    // A mark stands between words or before a qualifier: a blank reads the same on paper.
    auto text = name.replaceCharacter ('*', ' ');
    // Repeats until no double blank is left: "A**B" becomes "A  B" and then "A B".
    while (text.contains ("  "))
        text = text.replace ("  ", " ");
    return text.trim();
}

int usualChannel (const std::vector<ControlSummary>& controls)
{
    // Slots 0 to 16 are indexed by channel; other values are not counted, and slot 0 is counted
    // but can never win.
    std::array<int, 17> counts {};
    for (const auto& c : controls)
        if (juce::isPositiveAndBelow (c.channel, 17))
            ++counts[(size_t) c.channel];
    int usual = 1;
    // Strict greater-than keeps the lowest channel among ties, and with no counts at all the
    // result stays 1.
    for (int chan = 1; chan <= 16; ++chan)
        if (counts[(size_t) chan] > counts[(size_t) usual])
            usual = chan;
    return usual;
}

juce::String labelTextOf (const ControlSummary& c, int usual)
{
    auto text = printableName (c.name);
    if (text.isEmpty() || text == "--")
    {
        // The type is clamped to indices 0 to 3; every type except pitch also gets its number
        // appended.
        text = msgTypes[(size_t) juce::jlimit (0, 3, c.type.getType())];
        if (c.type.getType() != CtType::pitch)
            text << " " << c.number;
    }
    // This becomes a second paragraph, which fitText always starts on a line of its own.
    if (c.channel != usual)
        text << "\nChannel " << c.channel;
    return text;
}

juce::Font labelFont (float height)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

FittedText fitText (const juce::String& text, juce::Rectangle<float> box)
{
    // Each "\n" starts a paragraph, and every paragraph opens a new line at every font size.
    const auto paragraphs = juce::StringArray::fromLines (text.trim());
    const float room = box.getWidth() - 2 * labelPadding;
    for (float h = maxFontHeight; h >= minFontHeight; h -= 0.5f)
    {
        const auto font = labelFont (h);
        juce::StringArray lines;
        bool wordTooWide = false;
        for (const auto& paragraph : paragraphs)
        {
            bool newLine = true;
            for (const auto& word : juce::StringArray::fromTokens (paragraph.trim(), " ", {}))
            {
                if (word.isEmpty())
                    continue;
                // Words are never split, so one word wider than the room rules out this size.
                wordTooWide = wordTooWide || font.getStringWidthFloat (word) > room;
                const auto joined = newLine ? word : lines[lines.size() - 1] + " " + word;
                if (! newLine && font.getStringWidthFloat (joined) <= room)
                    lines.set (lines.size() - 1, joined);
                else
                    lines.add (word);
                newLine = false;
            }
        }
        // Sizes run downward, so the first size that passes both the width and the line-count
        // height test is the largest.
        if (! wordTooWide && (float) lines.size() * font.getHeight() <= box.getHeight() - 2 * labelPadding)
            return { h, lines, true };
    }
    // When no size fits, the whole text comes back as one line at the minimum size with fits
    // false.
    return { minFontHeight, { text.trim().replace ("\n", " ") }, false };
}
} // namespace SheetLayout
