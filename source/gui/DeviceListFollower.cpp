/*
 * Registers with the port backend on construction and hands its change calls to the message
 * thread.
 */
#include "DeviceListFollower.h"

DeviceListFollower::DeviceListFollower (std::function<void()> c) : onChange (std::move (c)), ports (midiports::currentBackend())
{
    ports->addDeviceListListener (this);
}

DeviceListFollower::~DeviceListFollower()
{
    ports->removeDeviceListListener (this); // waits out a call on the backend's thread
    // Cleared after unregistering, so no queued change runs onChange later.
    cancelPendingUpdate();
}

void DeviceListFollower::handleAsyncUpdate()
{
    if (onChange)
        onChange();
}
