#pragma once

#include "CtMap.h"

#include <juce_graphics/juce_graphics.h>

// A preset sheet: the picture of a keyboard model with every mapped control labelled with
// what it sends, under the map's mode name; drawn off-screen, to be printed and kept next
// to the keyboard.
namespace PresetSheet
{
// modelIndex: the editor's keyboard models, 0 "Tessel 3" to 4 "Tessel 8". The subtitle goes
// under the heading (the model, where the map came from).
juce::Image render (const CtMap& map, int modelIndex, const juce::String& subtitle);

// Whether a picture can be written under that name: it ends in .png or .jpg, any letter case.
bool isPictureFileName (const juce::File& file);

// Writes the image as a PNG or JPEG file, as the name's extension says; the file is replaced
// whole or not at all. A failure's message is the reason alone (the caller names the file).
juce::Result writePicture (const juce::Image& image, const juce::File& file);
} // namespace PresetSheet
