#pragma once

#include "Arrays.h"

// A copy of the device image: every table an edit may write and the transfer header with its
// flags byte. Undo puts the image back with the maps, so that what is sent always follows
// what the editor shows.
struct DeviceImageCopy
{
    PianoRecord piano;
    PedalTable pedals;
    ButtonTable ud, nd, cb;
    std::array<juce::uint8, 9> header;

    static DeviceImageCopy now();
    void install() const;
    bool operator== (const DeviceImageCopy& other) const;
    bool operator!= (const DeviceImageCopy& other) const { return ! operator== (other); }
};
