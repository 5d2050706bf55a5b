/*
 * Turns kind, message type and mode ids into slugs and names, and slugs back into ids, through
 * fixed tables; entry gives an empty string for any id outside its table. When no slug matches,
 * the kind and type constructors keep their defaults (button, note), and CtMode falls back to
 * Cubase.
 */
#include "Buttons.h"

namespace
{
const char* const kindSlugs[] = { "piano", "pedal-and-wheel", "button", "jog-wheel", "fader" };
const char* const typeSlugs[] = { "note", "cc", "program", "pitch" };
const char* const modeSlugs[] = { "Nuendo", "Cubase", "Logic", "Samplitude", "Ableton Live", "Pro Tools", "User Defined", "Reason" };
const char* const modeNames[] = { "Nuendo (MCP)", "Cubase (MCP)", "Logic Pro (MCP)", "Samplitude (MCP)",
                                  "Ableton Live (MCP)", "Pro Tools (HUI)", "User Defined (MCP)", "Reason (MCP)" };

template <size_t N>
juce::String entry (const char* const (&table)[N], int index)
{
    return juce::isPositiveAndBelow (index, (int) N) ? juce::String (table[index]) : juce::String();
}
} // namespace

CtKind::CtKind (const juce::String& slug)
{
    // Any other text, the empty one included, is a button.
    const std::pair<const char*, int> order[] = { { "button", button }, { "pedal-and-wheel", pedalAndWheel },
                                                  { "jog-wheel", jogWheel }, { "fader", fader }, { "piano", piano } };
    for (auto& o : order)
        if (slug == o.first)
        {
            type = o.second;
            return;
        }
}

juce::String CtKind::slugForType (int id) { return entry (kindSlugs, id); }

CtType::CtType (const juce::String& slug)
{
    for (int i = 0; i < 4; ++i)
        if (slug == typeSlugs[i])
        {
            type = i;
            return;
        }
}

juce::String CtType::slugForType (int id) { return entry (typeSlugs, id); }

CtMode::CtMode (const juce::String& text)
{
    // The unselectable modes have empty slugs, so blank text lands on the first of them (8).
    const auto trimmed = text.trim();
    // Text is trimmed first, so " Logic " gives 2; only slugs match, so a display name such as
    // "Logic Pro (MCP)" falls through to Cubase.
    for (int id : { 1, 0, 2, 3, 4, 5, 6, 8, 9, 7, 10 })
        if (trimmed == slugForType (id))
        {
            type = id;
            return;
        }
    type = cubase;
}

// Names exist only for ids 0 to 7; 8 to 10 and any other id give an empty string.
juce::String CtMode::nameForType (int id) { return entry (modeNames, id); }
juce::String CtMode::slugForType (int id) { return entry (modeSlugs, id); }
