/*
 * Adds the firmware-upgrade mode to a simulated unit through a small mode machine guarded by
 * modeLock: normal, switching while the ports are gone, upgrade, and unplugged. Every change of
 * mode first removes the ports and then schedules the next start on DelayedActions after the
 * mode-switch delay. start chooses normal or upgrade mode by whether the flash holds whole
 * firmware. In upgrade mode, incoming messages go to an UpgradeFirmware, whose outcomes drive the
 * answers, the recorded flash image and the restart after a reset. State is read and written under
 * the lock, and the bus is called only after the lock is released.
 */
#include "UpgradableUnit.h"

#include "qavlo_Product.h"

namespace sim
{
namespace
{
int familyIdOf (const juce::MidiMessage& request)
{
    const auto* raw = request.getRawData();
    // Fourteen bits from two seven-bit bytes: 0x01 0x02 gives 130.
    return (raw[3] << 7) | raw[4];
}
} // namespace

UpgradableUnit::UpgradableUnit (midiports::VirtualMidiBus& b, int pid, std::ostream& r)
    : SimulatedUnit (b, pid, r)
{
}

UpgradableUnit::~UpgradableUnit()
{
    // Nothing may run into this object once its members start going.
    actions.stop();
    removePorts();
}

juce::String UpgradableUnit::upgradePortName() { return "Qavlo firmware upgrade MIDI 1"; }

void UpgradableUnit::setModeSwitchDelayMs (int ms)
{
    std::lock_guard<std::mutex> l (modeLock);
    modeSwitchDelayMs = ms;
}

void UpgradableUnit::setUpgradeFaults (const UpgradeFaults& f)
{
    std::lock_guard<std::mutex> l (modeLock);
    faults = f;
    // Faults are fixed when an UpgradeFirmware is made, so one that has not erased yet is replaced
    // to take them; an upload already past its erase keeps the old ones.
    if (firmware != nullptr && ! firmware->wasErased())
        firmware = std::make_unique<UpgradeFirmware> (faults);
}

bool UpgradableUnit::isInUpgradeMode() const
{
    std::lock_guard<std::mutex> l (modeLock);
    return mode == Mode::upgrade;
}

bool UpgradableUnit::hasWholeFirmware() const
{
    std::lock_guard<std::mutex> l (modeLock);
    return wholeFirmware;
}

void UpgradableUnit::makeHalfWritten()
{
    {
        std::lock_guard<std::mutex> l (modeLock);
        wholeFirmware = false;
        mode = Mode::switching;
        // With wholeFirmware false, start below goes straight into upgrade mode with a fresh
        // firmware object.
        firmware.reset();
    }
    removePorts();
    start();
}

void UpgradableUnit::unplug()
{
    SimulatedUnit::unplug(); // waits out a message being handled
    std::lock_guard<std::mutex> l (modeLock);
    mode = Mode::unplugged;
    firmware.reset();
}

void UpgradableUnit::plugIn()
{
    if (hasPorts())
        return;
    {
        std::lock_guard<std::mutex> l (modeLock);
        mode = Mode::switching;
    }
    start();
}

void UpgradableUnit::powerCycle()
{
    int delay;
    {
        std::lock_guard<std::mutex> l (modeLock);
        mode = Mode::switching;
        firmware.reset();
        delay = modeSwitchDelayMs;
    }
    removePorts();
    // start runs only after the delay and reads wholeFirmware then, so a half-written flash comes
    // back in upgrade mode.
    actions.after (delay, [this] { start(); });
}

void UpgradableUnit::start()
{
    bool upgrade;
    {
        std::lock_guard<std::mutex> l (modeLock);
        upgrade = ! wholeFirmware;
        if (! upgrade)
            mode = Mode::normal;
    }
    if (upgrade)
        enterUpgradeModeNow();
    else
        addPorts (normalPortName (getProductId()));
}

void UpgradableUnit::enterUpgradeModeNow()
{
    {
        std::lock_guard<std::mutex> l (modeLock);
        firmware = std::make_unique<UpgradeFirmware> (faults);
        upgradeModeMessages.clear();
        mode = Mode::upgrade;
    }
    addPorts (upgradePortName());
}

bool UpgradableUnit::waitUntilSettled (int timeoutMs) { return actions.waitUntilIdle (timeoutMs); }

std::vector<std::uint8_t> UpgradableUnit::getFlashedImage() const
{
    std::lock_guard<std::mutex> l (modeLock);
    return flashed;
}

void UpgradableUnit::setUpgradeMessageHook (std::function<void (int)> hook)
{
    std::lock_guard<std::mutex> l (modeLock);
    upgradeMessageHook = std::move (hook);
}

std::vector<juce::MidiMessage> UpgradableUnit::getUpgradeModeMessages() const
{
    std::lock_guard<std::mutex> l (modeLock);
    return upgradeModeMessages;
}

int UpgradableUnit::getFlashCount() const
{
    std::lock_guard<std::mutex> l (modeLock);
    return flashCount;
}

void UpgradableUnit::upgradeRequested (const juce::MidiMessage& request)
{
    if (familyIdOf (request) != qavlo::pid2Upgpid (getProductId()))
        return;   // meant for another family of units

    int delay;
    {
        std::lock_guard<std::mutex> l (modeLock);
        // Only a unit in normal mode switches, so a request that arrives while it is switching,
        // upgrading or unplugged schedules nothing.
        if (mode != Mode::normal)
            return;
        mode = Mode::switching;
        delay = modeSwitchDelayMs;
    }
    removePorts();
    actions.after (delay, [this] { enterUpgradeModeNow(); });
}

void UpgradableUnit::handleFromHost (const juce::MidiMessage& m)
{
    bool upgrading;
    {
        std::lock_guard<std::mutex> l (modeLock);
        upgrading = mode == Mode::upgrade;
    }
    if (upgrading)
        receivedInUpgradeMode (m);
    else
        SimulatedUnit::handleFromHost (m);
}

void UpgradableUnit::receivedInUpgradeMode (const juce::MidiMessage& m)
{
    UpgradeFirmware::Outcome outcome;
    UpgradeFaults now;
    juce::String flashedLine;
    std::function<void (int)> hook;
    int received = 0;
    {
        std::lock_guard<std::mutex> l (modeLock);
        // Each message is recorded, even one that arrives after unplug has dropped the firmware.
        upgradeModeMessages.emplace_back (m, juce::Time::getMillisecondCounterHiRes());
        hook = upgradeMessageHook;
        received = (int) upgradeModeMessages.size();
        if (firmware == nullptr)
            return; // unplugged while the message was on its way
        outcome = firmware->receive (m);
        now = firmware->getFaults();
        // From the erase on, any start lands in upgrade mode until a reset that follows an erase.
        if (outcome.event == UpgradeFirmware::Event::erased)
            wholeFirmware = false;
        // A reset with no erase before it restarts the unit but leaves the flashed image and the
        // count as they were.
        if (outcome.event == UpgradeFirmware::Event::reset && firmware->wasErased())
        {
            flashed = firmware->flashedImage();
            ++flashCount;
            flashedLine = firmware->flashedLine();
            wholeFirmware = true;
        }
        // The mode is set under the lock, and the ports are removed after the lock is released,
        // below.
        if (outcome.event == UpgradeFirmware::Event::blockWritten && outcome.block == now.vanishAtBlock)
            mode = Mode::unplugged;
    }

    // The hook runs outside the lock, so it may call the unit's locking getters.
    if (hook)
        hook (received);

    switch (outcome.event)
    {
        case UpgradeFirmware::Event::badPacket:
            report ("sim: bad packet " + outcome.reason);
            return;

        case UpgradeFirmware::Event::blockWritten:
            if (outcome.block == now.vanishAtBlock)
            {
                removePorts();   // pulled out in the middle of the upload
                return;
            }
            break;

        case UpgradeFirmware::Event::reset:
            // The reset answer is sent or scheduled before the restart, whose port removal comes
            // at the same delay and waits for delivery first.
            if (outcome.answer)
                answer (outcome.answerMessage, now);
            restart (now.answerDelayMs, flashedLine);
            return;

        case UpgradeFirmware::Event::none:
        case UpgradeFirmware::Event::connected:
        case UpgradeFirmware::Event::erased:
            break;
    }

    if (outcome.answer)
        answer (outcome.answerMessage, now);
}

void UpgradableUnit::answer (const juce::MidiMessage& m, const UpgradeFaults& f)
{
    // Every copy goes at once or after the same delay; answerCopies of 0 sends nothing.
    for (int copy = 0; copy < f.answerCopies; ++copy)
    {
        if (f.answerDelayMs <= 0)
            sendToHost (m);
        else
            actions.after (f.answerDelayMs, [this, m] { sendToHost (m); });
    }
}

void UpgradableUnit::restart (int afterMs, const juce::String& flashedLine)
{
    int delay;
    {
        std::lock_guard<std::mutex> l (modeLock);
        mode = Mode::switching;
        firmware.reset();
        delay = modeSwitchDelayMs;
    }
    // The unit restarts as soon as its answer has reached the program.
    actions.after (afterMs, [this] {
        // Waiting for delivery before removing the ports lets the reset answer reach the program
        // while the port still exists.
        getBus().waitUntilDelivered();
        removePorts();
    });
    // With afterMs 50 and a delay of 300, the ports vanish at about 50 ms and the unit starts
    // again at 350 ms.
    actions.after (afterMs + delay, [this, flashedLine] {
        if (flashedLine.isNotEmpty())
            report (flashedLine);
        start();
    });
}
} // namespace sim
