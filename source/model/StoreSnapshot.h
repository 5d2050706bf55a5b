#pragma once

#include "DeviceImageCopy.h"
#include "tsl.h"

// A copy of everything the store and the device image hold, to be put back later. Commands
// that run in-process (the velmo tool's, tests) use it to leave the store as they found it.
class StoreSnapshot
{
public:
    StoreSnapshot(); // takes the copy now
    void restore() const;

private:
    juce::ValueTree modes;
    int productId;
    juce::String outputDevice;
    CtMode currentMode;
    DeviceImageCopy image = DeviceImageCopy::now();
};

// Puts the store back to what start-up builds: the eight factory maps with Cubase current,
// product id 101 and no "pid" yet, no output device, and the factory device image.
void resetStoreToStartState();
