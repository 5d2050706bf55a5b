#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Node and property names of the map tree, as they stand in the tree and in mapping files.
namespace Tags
{
static const juce::Identifier modes ("modes");
static const juce::Identifier map ("map");
static const juce::Identifier mode ("mode");
static const juce::Identifier name ("name");
static const juce::Identifier btntogg ("btntogg");
static const juce::Identifier controls ("controls");
static const juce::Identifier control ("control");
static const juce::Identifier id ("id");
static const juce::Identifier kind ("kind");
static const juce::Identifier type ("type");
static const juce::Identifier chan ("chan");
static const juce::Identifier value ("value");
static const juce::Identifier cvva ("curve");
static const juce::Identifier ocva ("octave");
static const juce::Identifier tranva ("transposition");
static const juce::Identifier susva ("sustain");
static const juce::Identifier cwva ("clockwise");
static const juce::Identifier fadopva ("fader-operating-mode");
static const juce::Identifier othva ("othervalue");
// The store's root properties.
static const juce::Identifier current ("current");
static const juce::Identifier pid ("pid");
} // namespace Tags
