/*
 * A simulated unit registers a port pair on a virtual MIDI bus. It decodes mapping transfers that
 * the bus delivers on the sender's thread, and plays scripts on player threads of its own. One
 * mutex guards the pair id, port name, decoder, mapping, transfer count, vanishing fault, toggles
 * and script count. Calls into the bus are made after that lock is released, because
 * removePortPair waits out a message being handled and the handler takes the same mutex. Report
 * lines go through a second lock, so held lines keep their order.
 */
#include "SimulatedUnit.h"
#include "DeviceSelectHelper.h"
#include "MessageLookup.h"
#include "qavlo_Product.h"

#include <ostream>

namespace sim
{
SimulatedUnit::SimulatedUnit (midiports::VirtualMidiBus& b, int pid, std::ostream& r)
    : bus (b), productId (pid), reportStream (r)
{
    addPorts (normalPortName (productId));
}

SimulatedUnit::~SimulatedUnit()
{
    // Players send through the unit's ports, so they are stopped and joined before the ports are
    // removed.
    stopPlaying();
    removePorts();
}

juce::String SimulatedUnit::normalPortName (int pid)
{
    const auto name = qavlo::examplePortName (pid);
    // A name is kept only if it maps back to the same product and the device chooser accepts it;
    // otherwise the result is empty.
    if (name.isEmpty() || (int) qavlo::Product::pidFromDeviceName (name) != pid
        || ! DeviceSelectHelper::validDeviceName (name))
        return {};
    return name;
}

juce::String SimulatedUnit::getPortName() const
{
    std::lock_guard<std::mutex> l (lock);
    return portName;
}

bool SimulatedUnit::hasPorts() const
{
    std::lock_guard<std::mutex> l (lock);
    return pairId != 0;
}

void SimulatedUnit::removePorts()
{
    int id;
    {
        std::lock_guard<std::mutex> l (lock);
        // The pair id is taken and cleared under the lock, and the pair is removed outside it. A
        // second call finds 0 and does nothing.
        id = pairId;
        pairId = 0;
        portName = {};
    }
    if (id != 0)
        bus.removePortPair (id); // waits out a message being handled on another thread
}

void SimulatedUnit::addPorts (const juce::String& name)
{
    // Removing the old pair first means the unit never holds more than one pair at a time.
    removePorts();
    const int id = bus.addPortPair (name, this);
    std::lock_guard<std::mutex> l (lock);
    pairId = id;
    portName = name;
}

void SimulatedUnit::unplug()
{
    removePorts();
    std::lock_guard<std::mutex> l (lock);
    // Resetting the decoder keeps a transfer half taken before the unplug from joining with
    // messages that arrive after plug-in.
    decoder = TransferDecoder();
}

void SimulatedUnit::plugIn() { addPorts (normalPortName (productId)); }

void SimulatedUnit::sendToHost (const juce::MidiMessage& m)
{
    int id;
    {
        std::lock_guard<std::mutex> l (lock);
        id = pairId;
    }
    if (id != 0)
        bus.sendToHost (id, m);
}

TransferDecoder::Transfer SimulatedUnit::getLastTransfer() const
{
    std::lock_guard<std::mutex> l (lock);
    return decoder.getLastTransfer();
}

bool SimulatedUnit::waitForTransfers (int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> l (lock);
    // transfers counts from construction. If one transfer has already arrived, waiting for a count
    // of 2 waits for one more.
    return transferArrived.wait_for (l, std::chrono::milliseconds (timeoutMs), [&] { return transfers >= count; });
}

bool SimulatedUnit::isUpgradeRequest (const juce::MidiMessage& m)
{
    auto* d = m.getRawData();
    const int size = m.getRawDataSize();
    // The long form F0 1D 03 hi lo 00 7F 7F F7 is 9 bytes and the short form is 8. Bytes 3 and 4
    // (hi, lo) are not checked.
    if (size < 8 || d[0] != 0xF0 || d[1] != 0x1D || d[2] != 0x03)
        return false;
    if (size == 9)
        return d[5] == 0x00 && d[6] == 0x7F && d[7] == 0x7F && d[8] == 0xF7;
    return size == 8 && d[5] == 0x55 && d[6] == 0x7F && d[7] == 0xF7;
}

// In normal mode the request is ignored; UpgradableUnit-style subclasses override this.
void SimulatedUnit::upgradeRequested (const juce::MidiMessage&) {}

void SimulatedUnit::vanishAfterMessages (int count, bool comeBack)
{
    std::lock_guard<std::mutex> l (lock);
    messagesUntilVanishing = count;
    comeBackAfterVanishing = comeBack;
}

void SimulatedUnit::receivedFromHost (int fromPair, const juce::MidiMessage& m)
{
    handleFromHost (m);

    juce::String name;
    bool comeBack;
    {
        std::lock_guard<std::mutex> l (lock);
        // The count runs down only while it is above 0. After vanishAfterMessages(3), the third
        // message brings it to 0 and the ports vanish; later messages find 0 and return. The
        // message that triggers the vanish has already been handled just above.
        if (messagesUntilVanishing <= 0 || --messagesUntilVanishing > 0 || fromPair != pairId)
            return;
        name = portName;
        comeBack = comeBackAfterVanishing;
        // The decoder is reset under the lock, before the ports go, so the half-taken transfer is
        // forgotten whether or not the ports come back.
        decoder = TransferDecoder(); // without power the unit forgets the transfer it was taking
    }
    removePorts();
    if (comeBack)
        addPorts (name);
}

void SimulatedUnit::handleFromHost (const juce::MidiMessage& m)
{
    // The arrival time is read before the lock is taken, so waiting for the lock does not shift
    // the timestamp the decoder keeps.
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (isUpgradeRequest (m))
    {
        upgradeRequested (m);
        return;
    }

    TransferDecoder::Outcome outcome;
    TransferDecoder::Transfer transfer;
    {
        std::lock_guard<std::mutex> l (lock);
        outcome = decoder.receive (m, now);
        if (outcome.kind == TransferDecoder::Outcome::complete)
            transfer = decoder.getLastTransfer();
    }

    if (outcome.kind == TransferDecoder::Outcome::bad)
        report ("sim: bad transfer " + outcome.reason);
    // Every outcome other than complete ends here, including bad after its report line.
    if (outcome.kind != TransferDecoder::Outcome::complete)
        return;

    // With a group size of 0, toHexString writes the digits without separators; they are then
    // upper-cased to match the documented report line.
    report ("sim: transfer messages=" + juce::String ((int) transfer.messages.size())
            + " header=" + juce::String::toHexString (transfer.header.data(), (int) transfer.header.size(), 0).toUpperCase()
            + " image=" + juce::String::toHexString (transfer.image.data(), (int) transfer.image.size(), 0).toUpperCase());
    {
        std::lock_guard<std::mutex> l (lock);
        ++transfers;
        mapping = UnitMapping::fromTransfer (transfer.header, transfer.image);
        // Toggles are cleared so that every toggling button starts off under the newly received
        // mapping.
        toggledOn.clear();
    }
    // The notify is sent after the lock is released; waiters recheck transfers >= count in their
    // predicate.
    transferArrived.notify_all();
}

UnitMapping SimulatedUnit::getMapping() const
{
    std::lock_guard<std::mutex> l (lock);
    return mapping;
}

std::vector<juce::MidiMessage> SimulatedUnit::messagesFor (const PlayAction& action)
{
    std::lock_guard<std::mutex> l (lock);
    const auto setting = mapping.settingOf (action.cid);
    switch (action.kind)
    {
        case PlayAction::key:
        {
            // For example, key 60 with a keyShift of -12 sends note 48. A shift that moves the
            // note outside 0 to 127 sends nothing.
            const int note = action.value + mapping.keyShift();
            return juce::isPositiveAndBelow (note, 128) ? messagesSentBy (setting, note) : std::vector<juce::MidiMessage>();
        }
        case PlayAction::move:
        {
            // A reversed control sends 127 minus the value, so 100 becomes 27.
            auto sent = messagesSentBy (setting, mapping.isReversed (action.cid) ? 127 - action.value : action.value);
            // A returning control then sends its rest position: 64 for pitch, 0 for anything else.
            if (mapping.returns (action.cid))
                for (auto& m : messagesSentBy (setting, setting.type == CtType::pitch ? 64 : 0))
                    sent.push_back (m);
            return sent;
        }
        case PlayAction::press:
        default:
        {
            auto sent = messagesSentBy (setting, 0);
            // Toggling needs both a press message and a release message to choose from. With fewer
            // than two, the button sends what its setting gives.
            if (! mapping.buttonsToggle() || sent.size() < 2)
                return sent;
            // On the first press, operator[] creates a false entry, which then flips to on and
            // sends the front message. The second press sends the back message.
            bool& on = toggledOn[action.cid];
            on = ! on;
            return { on ? sent.front() : sent.back() };
        }
    }
}

juce::Result SimulatedUnit::play (const juce::String& text, int delayMs)
{
    const auto script = PlayScript::parse (text);
    if (! script.isValid())
        return juce::Result::fail (script.error);

    {
        std::lock_guard<std::mutex> l (lock);
        // The count is raised before the player thread exists, so a waitUntilPlayed called right
        // after play() already sees the script pending.
        ++scriptsPlaying;
    }
    std::lock_guard<std::mutex> l (playersLock);
    // The actions are copied into the lambda. The thread stays in players until stopPlaying joins
    // it, which happens only in the destructor.
    players.emplace_back ([this, actions = script.actions, delayMs] { playWhenListened (actions, delayMs); });
    return juce::Result::ok();
}

bool SimulatedUnit::waitUntilListenedTo (int timeoutMs) const
{
    int id;
    {
        std::lock_guard<std::mutex> l (lock);
        id = pairId;
    }
    if (id != 0)
        return bus.waitForStartedInput (id, timeoutMs);
    // Without ports there is nothing to wait on, so it sleeps out the timeout. This keeps the
    // caller's retry loop from spinning.
    std::this_thread::sleep_for (std::chrono::milliseconds (timeoutMs));
    return false;
}

void SimulatedUnit::playWhenListened (std::vector<PlayAction> actions, int delayMs)
{
    // A player waits for the program: first the delay, then an open input port. It looks at
    // whether the unit is stopping between the waits, so a unit that nobody listens to still
    // goes away promptly.
    {
        std::unique_lock<std::mutex> l (lock);
        // The delay ends early only when stopping is set and stopRequested is notified.
        stopRequested.wait_for (l, std::chrono::milliseconds (delayMs), [this] { return stopping.load(); });
    }
    // Polling in 50 ms steps means a stop is noticed within roughly that time, even if nobody ever
    // opens the port.
    while (! stopping && ! waitUntilListenedTo (50))
    {
    }

    for (auto& action : actions)
    {
        if (stopping)
            break;
        if (action.kind == PlayAction::unplug)
        {
            bus.waitUntilDelivered(); // what was played before the cable was pulled arrives
            unplug();
        }
        else if (action.kind == PlayAction::plug)
        {
            plugIn();
            // After plug-in, the remaining actions wait until a program opens the new input port,
            // just as at the start.
            while (! stopping && ! waitUntilListenedTo (50))
            {
            }
        }
        else
            for (auto& m : messagesFor (action))
                sendToHost (m);
    }

    {
        std::lock_guard<std::mutex> l (lock);
        // The count also drops when a stop cuts the script short, so waitUntilPlayed returns once
        // every player has ended.
        --scriptsPlaying;
    }
    playedAll.notify_all();
}

bool SimulatedUnit::waitUntilPlayed (int timeoutMs) const
{
    std::unique_lock<std::mutex> l (lock);
    return playedAll.wait_for (l, std::chrono::milliseconds (timeoutMs), [&] { return scriptsPlaying == 0; });
}

void SimulatedUnit::stopPlaying()
{
    {
        std::lock_guard<std::mutex> l (lock);
        // Setting the flag under the same lock that the delay wait holds means a player cannot
        // check the predicate, miss the notify, and then sleep out its whole delay.
        stopping = true;
    }
    stopRequested.notify_all();
    // stopping is never cleared, so any script started afterwards ends at once and plays nothing.
    std::lock_guard<std::mutex> l (playersLock);
    for (auto& player : players)
        player.join();
    players.clear();
}

void SimulatedUnit::writeReportLine (const juce::String& line)
{
    // One write per line: units that share a stream (a ReportLog) never mix their lines.
    reportStream << (line + "\n") << std::flush;
}

void SimulatedUnit::report (const juce::String& line)
{
    std::lock_guard<std::mutex> l (reportLock);
    if (reportsHeld)
        heldReports.add (line);
    else
        writeReportLine (line);
}

void SimulatedUnit::holdReports()
{
    std::lock_guard<std::mutex> l (reportLock);
    reportsHeld = true;
}

void SimulatedUnit::releaseReports()
{
    std::lock_guard<std::mutex> l (reportLock);
    reportsHeld = false;
    // The held lines are written while reportLock is still held, so a line reported meanwhile
    // waits until every held line is out, and order is kept.
    for (auto& line : heldReports)
        writeReportLine (line);
    heldReports.clear();
}
} // namespace sim
