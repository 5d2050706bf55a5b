#pragma once

#include <functional>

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
// An upload that stops after the erase and before the reset leaves the flash half-written. As
// a real unit, it then has no firmware to run: whenever it starts (after a reset, after a
// power cycle) it starts in upgrade mode, until an upload completes.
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

    // Puts the unit where an interrupted upload leaves it: flash erased and partly written, in
    // upgrade mode at once under the upgrade-mode name.
    void makeHalfWritten();
    // False from an erase until the reset that ends the upload.
    bool hasWholeFirmware() const;
    // Unplugged, the unit stops whatever it did (an upload included, which leaves its flash
    // half-written); plugged in again, it starts as after power-on.
    void unplug() override;
    void plugIn() override;
    // Switched off and on again: the ports vanish, and after the mode-switch delay the unit
    // starts afresh (in upgrade mode if its flash is half-written). Call it while the unit is
    // settled (see waitUntilSettled).
    void powerCycle();
    // True once no mode switch or late answer is pending; false when the time ran out.
    bool waitUntilSettled (int timeoutMs);

    // What the last upload left in the unit's flash, and how many uploads ended in a reset.
    std::vector<std::uint8_t> getFlashedImage() const;
    int getFlashCount() const;
    // Every message received in upgrade mode since the unit last entered it, time-stamped
    // with its arrival (juce::Time::getMillisecondCounterHiRes()).
    std::vector<juce::MidiMessage> getUpgradeModeMessages() const;
    // For tests that act at a given point of an upload: runs after each message received in
    // upgrade mode, on the sender's thread, with how many getUpgradeModeMessages() now holds.
    // Null removes it.
    void setUpgradeMessageHook (std::function<void (int received)>);

protected:
    void handleFromHost (const juce::MidiMessage&) override;
    void upgradeRequested (const juce::MidiMessage& request) override;

private:
    enum class Mode { normal, switching, upgrade, unplugged };

    void receivedInUpgradeMode (const juce::MidiMessage&);
    void answer (const juce::MidiMessage&, const UpgradeFaults&);
    // Ports vanish once the answer has gone out; after the mode-switch delay the unit starts.
    void restart (int afterMs, const juce::String& flashedLine);
    // Starts in normal mode, or in upgrade mode when the flash is half-written.
    void start();
    void enterUpgradeModeNow();

    mutable std::mutex modeLock;   // never held while calling into the bus
    Mode mode = Mode::normal;
    int modeSwitchDelayMs = 300;
    UpgradeFaults faults;
    std::unique_ptr<UpgradeFirmware> firmware;
    std::vector<juce::MidiMessage> upgradeModeMessages;
    std::function<void (int)> upgradeMessageHook;
    std::vector<std::uint8_t> flashed;
    int flashCount = 0;
    bool wholeFirmware = true;
    DelayedActions actions;
};
} // namespace sim
