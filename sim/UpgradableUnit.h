#pragma once

#include "DelayedActions.h"
#include "SimulatedUnit.h"
#include "UpgradeFirmware.h"

#include <memory>

namespace sim
{
// A simulated unit that also plays the firmware-upgrade mode. An upgrade request for its own
// upgrade family makes its ports vanish; after the mode-switch delay they come back under a
// name containing "Qavlo firmware upgrade", and the unit takes the upload: it checks every
// packet and block, acknowledges connect, erase, each block and reset, and rebuilds the image.
// After the reset it restarts in normal mode (ports vanish, and return under the model's name
// after the delay) and reports what it flashed:
//   sim: flashed bytes=<n> sha256=<hex>      (n = 512 per block received)
//   sim: bad packet <reason>                 (a packet that failed its checks; no answer)
class UpgradableUnit : public SimulatedUnit
{
public:
    UpgradableUnit (midiports::VirtualMidiBus& bus, int productId, std::ostream& report);
    ~UpgradableUnit() override;

    // The name of the unit's ports in upgrade mode.
    static juce::String upgradePortName();

    // Time the unit takes to restart into the other mode.
    void setModeSwitchDelayMs (int ms);
    // Faults for the next upload (and the current one, if it has not begun).
    void setUpgradeFaults (const UpgradeFaults&);

    bool isInUpgradeMode() const;
    // True once no mode switch or late answer is pending; false when the time ran out.
    bool waitUntilSettled (int timeoutMs);

    // What the last upload left in the unit's flash, and how many uploads ended in a reset.
    std::vector<std::uint8_t> getFlashedImage() const;
    int getFlashCount() const;
    // Every message received in upgrade mode since the unit last entered it, time-stamped
    // with its arrival (juce::Time::getMillisecondCounterHiRes()).
    std::vector<juce::MidiMessage> getUpgradeModeMessages() const;

protected:
    void handleFromHost (const juce::MidiMessage&) override;
    void upgradeRequested (const juce::MidiMessage& request) override;

private:
    enum class Mode { normal, switching, upgrade, unplugged };

    void receivedInUpgradeMode (const juce::MidiMessage&);
    void answer (const juce::MidiMessage&, const UpgradeFaults&);
    void restartInNormalMode (int afterMs, const juce::String& flashedLine);

    mutable std::mutex modeLock;   // never held while calling into the bus
    Mode mode = Mode::normal;
    int modeSwitchDelayMs = 300;
    UpgradeFaults faults;
    std::unique_ptr<UpgradeFirmware> firmware;
    std::vector<juce::MidiMessage> upgradeModeMessages;
    std::vector<std::uint8_t> flashed;
    int flashCount = 0;
    DelayedActions actions;
};
} // namespace sim
