#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

// The messages of a mapping transfer: the System Exclusive header, the data notes, the end.
struct Messages
{
    // The header: the start template with the product id in bytes 3 and 4 and the mode's
    // index in byte 6; the flags byte comes from the template as the editor left it.
    static juce::MidiMessage makeStart (int productId, int modeId);
    // Note-on, channel 15, note 127, velocity 127.
    static juce::MidiMessage makeEnd();
    static int startSize() { return 9; }

    // One image byte as a note-on on channel 16: note = high nibble, velocity = low nibble.
    static juce::MidiMessage makeData (juce::uint8 byte);

    // The 142 image bytes in the order they travel: the keys record, the first six bytes of
    // the sustain and expression rows, the first five of the wheel rows, then the 23 button
    // records' five bytes each.
    static std::vector<juce::uint8> imageBytes();
};

void splitValue (int value, int& high, int& low);

// The keyboard knows one id per family: the base models go out as 101, the S models as 110.
int foldProductId (int productId);
