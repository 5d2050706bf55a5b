/*
 * Switches units into upgrade mode and back out over MIDI. enterUpgradeMode opens the product's
 * output under the name convFwugMan gives, sends the requests through sendRequests, and polls for
 * a listed upgrade-mode port. Between polls it pumps the message loop, so Escape (bEsc) can end
 * the wait. Every wait comes from the file-wide timing, which tests replace through
 * setUpgradeModeTiming. sendResetToUpgradePorts opens every upgrade-mode output first, then sends
 * each one the reset packet note by note.
 */
#include "qavlo_UpgradeMode.h"

#include "qavlo_DeviceHelpers.h"
#include "qavlo_FirmwareUpgradeBase.h"
#include "qavlo_MessageLoop.h"
#include "qavlo_MidiExtra.h"
#include "qavlo_UpgradeFlags.h"
#include "qavlo_UpgradeRequests.h"
#include "qavlo_UploadPackets.h"
#include "MidiPorts.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace qavlo
{
namespace
{
// Shared by both procedures and replaced as a whole by setUpgradeModeTiming; it starts with the
// struct's defaults.
UpgradeModeTiming timing;


bool upgradePortListed() { return FirmwareUpgradeBase::numberForDevice (fwugMarker, true) >= 1; }

void sendRequests (midiports::Output& out, int pid)
{
    juce::Thread::sleep (timing.requestGapMs);
    out.sendMessageNow (midiExtra());
    // The older products only know the short request; the base Tessel models get both.
    const bool shortOnly = pid == 26 || pid == 81;
    // For example, pid 26 gets only the 8-byte form, pid 50 only the 9-byte form, and pid 102 the
    // 9-byte form and then, after another gap, the 8-byte form.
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
    pumpMessageLoop (timing.settleMs);
    // A null output means the named port was not found or did not open, and nothing is sent.
    auto out = midiports::openOutputNamed (midiports::backend(), DeviceHelpers::convFwugMan (selectedPort));
    if (out == nullptr)
        return false;

    // With the default timing, the worst case is about 100 + 2 × (100 + 6 × 500) ms, roughly 6.3 s
    // plus the request gaps.
    constexpr int attempts = 2, pollsPerAttempt = 6;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        pumpMessageLoop (timing.settleMs);
        sendRequests (*out, pid);
        for (int poll = 0; poll < pollsPerAttempt; ++poll)
        {
            pumpMessageLoop (timing.pollMs);
            // Checked before bEsc, so a port that appears in the same poll as Escape still counts
            // as success.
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

    // Every upgrade-mode output, however many, each opened by its own identifier: a unit leaves
    // the list soon after its reset, and the positions of the others move.
    std::vector<std::unique_ptr<midiports::Output>> outputs;
    // Skips blank names and names that validDeviceName rejects with these flags; all outputs are
    // opened before any reset goes out.
    for (auto& port : ports.getOutputs())
        if (port.name.trim().isNotEmpty() && DeviceHelpers::validDeviceName (port.name, false, true))
            if (auto out = ports.openOutput (port.identifier))
                outputs.push_back (std::move (out));

    const auto reset = upload::resetPacket();
    for (auto& out : outputs)
    {
        out->sendMessageNow (midiExtra());
        // The 1 ms sleeps space out the prefix and each note of the packet.
        juce::Thread::sleep (1);
        for (auto byte : reset)
        {
            out->sendMessageNow (upload::noteFor (byte));
            juce::Thread::sleep (1);
        }
    }
    // Clearing the vector closes every output before the final 50 ms wait.
    outputs.clear();
    juce::Thread::sleep (50);
}
} // namespace qavlo
