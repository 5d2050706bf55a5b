#pragma once

#include "VirtualMidiBus.h"

// Puts a virtual bus with the given port pairs in place of the MIDI service for the lifetime
// of the object, then restores the backend that was there before.
class VirtualOutputs
{
public:
    explicit VirtualOutputs (const juce::StringArray& names = {})
        : previous (midiports::currentBackend()), bus (std::make_shared<midiports::VirtualMidiBus>())
    {
        for (auto& name : names)
            bus->addPortPair (name, nullptr);
        midiports::setBackend (bus);
    }

    ~VirtualOutputs() { midiports::setBackend (previous); }

    midiports::VirtualMidiBus& getBus() { return *bus; }

private:
    std::shared_ptr<midiports::Backend> previous;
    std::shared_ptr<midiports::VirtualMidiBus> bus;
};
