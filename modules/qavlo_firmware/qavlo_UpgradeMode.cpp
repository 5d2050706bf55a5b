#include "qavlo_UpgradeMode.h"

#include "qavlo_DeviceHelpers.h"
#include "qavlo_FirmwareUpgradeBase.h"
#include "qavlo_MidiExtra.h"
#include "qavlo_UpgradeFlags.h"
#include "qavlo_UpgradeRequests.h"
#include "qavlo_UploadPackets.h"
#include "MidiPorts.h"

#include <juce_events/juce_events.h>

namespace qavlo
{
namespace
{
UpgradeModeTiming timing;

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

bool upgradePortListed() { return FirmwareUpgradeBase::numberForDevice (fwugMarker, true) >= 1; }

void sendRequests (midiports::Output& out, int pid)
{
    juce::Thread::sleep (timing.requestGapMs);
    out.sendMessageNow (midiExtra());
    // The older products only know the short request; the base Tessel models get both.
    const bool shortOnly = pid == 26 || pid == 81;
    out.sendMessageNow (shortOnly ? makeFirmwareUpgradeRequestX (pid, 8) : makeFirmwareUpgradeRequest (pid));
    if (pid >= 101 && pid <= 104)
    {
        juce::Thread::sleep (timing.requestGapMs);
        out.sendMessageNow (midiExtra());
        out.sendMessageNow (makeFirmwareUpgradeRequestX (pid, 8));
    }
}
} // namespace

void setUpgradeModeTiming (UpgradeModeTiming t) { timing = t; }
UpgradeModeTiming getUpgradeModeTiming() { return timing; }

bool enterUpgradeMode (const juce::String& selectedPort, int pid)
{
    pump (timing.settleMs);
    auto& ports = midiports::backend();
    auto out = ports.openOutput (ports.getOutputNames().indexOf (DeviceHelpers::convFwugMan (selectedPort)));
    if (out == nullptr)
        return false;

    constexpr int attempts = 2, pollsPerAttempt = 6;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        pump (timing.settleMs);
        sendRequests (*out, pid);
        for (int poll = 0; poll < pollsPerAttempt; ++poll)
        {
            pump (timing.pollMs);
            if (upgradePortListed())
                return true;   // the output closes with `out`
            if (bEsc)
                return false;
        }
    }
    return false;
}

void sendResetToUpgradePorts()
{
    auto& ports = midiports::backend();
    const auto names = ports.getOutputNames();
    juce::Array<int> upgradePorts;   // every one of them, however many there are
    for (int i = 0; i < names.size(); ++i)
        if (names[i].trim().isNotEmpty() && DeviceHelpers::validDeviceName (names[i], false, true))
            upgradePorts.add (i);

    const auto reset = upload::resetPacket();
    for (int index : upgradePorts)
    {
        // A unit reset a moment ago may already have left the list and moved the others up:
        // never send the packet to a port that is not in upgrade mode.
        if (! DeviceHelpers::validDeviceName (ports.getOutputNames()[index], false, true))
            continue;
        auto out = ports.openOutput (index);
        if (out == nullptr)
            continue;
        out->sendMessageNow (midiExtra());
        juce::Thread::sleep (1);
        for (auto byte : reset)
        {
            out->sendMessageNow (upload::noteFor (byte));
            juce::Thread::sleep (1);
        }
    }
    juce::Thread::sleep (50);
}
} // namespace qavlo
