#pragma once

#include "ControlSummary.h"

#include <juce_graphics/juce_graphics.h>

// The geometry of a preset sheet: the keyboard's front panel redrawn for paper. The button
// group is spread out so that every control has room for its name under or beside it; the
// keys and pedals keep their proportions. Every label has a box of its own, and no two boxes
// meet, so labels cannot overlap however long their names are.
namespace SheetLayout
{
constexpr int width = 2400;
constexpr int height = 1360;

// Where a control is drawn on the sheet (for the buttons, the square's place); empty for an
// id the panel has no control for.
juce::Rectangle<float> controlBounds (int cid);
// Where a mapped control's label goes; empty for the controls that carry none.
juce::Rectangle<float> labelBounds (int cid);

// What a control's label says: its display name, or its message where the name list has none.
juce::String labelTextOf (const ControlSummary&);

// A label's text broken into lines at one font height, all of it inside its box.
struct FittedText
{
    float fontHeight = 0;
    juce::StringArray lines;
    bool fits = false; // false: even the smallest font needs more room; the text is squeezed
};
juce::Font labelFont (float height);
// The largest font, down to a readable minimum, at which the text fits the box in whole words.
FittedText fitText (const juce::String& text, juce::Rectangle<float> box);
} // namespace SheetLayout
