#pragma once

#include "MidiPorts.h"

#include <juce_events/juce_events.h>
#include <functional>

// Brings the news that MIDI ports came or went to the message thread: the backend tells it on
// a thread of its own, and the message thread runs onChange once for any number of changes
// since it last ran. Nothing wakes the message thread while the ports stay as they are.
class DeviceListFollower final : private midiports::DeviceListListener, private juce::AsyncUpdater
{
public:
    explicit DeviceListFollower (std::function<void()> onChange);
    ~DeviceListFollower() override;

private:
    void deviceListChanged() override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override;

    const std::function<void()> onChange;
    const std::shared_ptr<midiports::Backend> ports; // the one listened to, even if another is installed later
};
