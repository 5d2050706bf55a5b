#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's compiled-in pictures, decoded once and shared for the program's life. JUCE's
// image cache would share them too, but it looks every two seconds for pictures nobody holds
// any more, and the editor holds all of them as long as it runs: an idle editor woke for it.
// Message thread only.
juce::Image artworkImage (const char* data, int size);
