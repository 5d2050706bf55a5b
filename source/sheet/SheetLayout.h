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

// Where a control is drawn on the sheet (for the buttons, the square's place; for the jog
// wheel and its button, the upper and lower half of the dial); empty for an id the panel has
// no control for.
juce::Rectangle<float> controlBounds (int cid);
// The jog dial, whole: a square holding the wheel's half above the button's.
juce::Rectangle<float> dialBounds();
// Where a mapped control's label goes; empty for the controls that carry none.
juce::Rectangle<float> labelBounds (int cid);

// The panel's own printing: each caption whole, in one line, inside its box. The octave pair
// shares one caption, "<Octave>", as on the keyboard.
struct Caption
{
    juce::String text;
    juce::Rectangle<float> box;
    bool onControl; // drawn on the control itself (light on dark) rather than on the panel
    bool inactive;  // a control the editor does not offer
};
const std::vector<Caption>& captions();
juce::Font captionFont();

// A name as it prints: the value lists mark some names inside ("Hold Pedal #1*(GM)"); the
// marks stay in the editor and go from paper.
juce::String printableName (const juce::String& name);

// The channel most labelled controls send on (the lowest of equals): the sheet says it once,
// and labels name only the others.
int usualChannel (const std::vector<ControlSummary>&);

// What a control's label says: its printable name, or its message where the name list has
// none; a last line gives the channel where it is not the usual one.
juce::String labelTextOf (const ControlSummary&, int usualChannel = 1);

// A label's text broken into lines at one font height, all of it inside its box. Lines break
// between words and where the text says so ("\n").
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
