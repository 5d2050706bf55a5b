#pragma once

#include "PlayScript.h"
#include "TransferDecoder.h"
#include "UnitMapping.h"
#include "VirtualMidiBus.h"

#include <atomic>
#include <condition_variable>
#include <iosfwd>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace sim
{
// A Tessel keyboard as the program meets it: a port pair on the virtual bus under a name the
// product catalogue recognises for its model. In normal mode it takes mapping transfers, checks
// their framing, keeps every message with its arrival time and reports each transfer as one
// line on its report stream:
//   sim: transfer messages=<count> header=<18 hex digits> image=<284 hex digits>
//   sim: bad transfer <reason>
// It also plays: touched through a script, its controls send what its mapping says (see
// UnitMapping), at first the factory's, then that of the last transfer it took.
class SimulatedUnit : public midiports::VirtualMidiBus::Device
{
public:
    // Registers the unit's ports on the bus under normalPortName (productId).
    SimulatedUnit (midiports::VirtualMidiBus& bus, int productId, std::ostream& report);
    // Unplugs the unit. A derived unit calls removePorts() in its own destructor, so that no
    // message reaches it while its members are being destroyed.
    ~SimulatedUnit() override;

    // The name of a unit's ports in normal mode: one that pidFromDeviceName maps back to the
    // product and that the output chooser accepts; empty when the catalogue offers none.
    static juce::String normalPortName (int productId);

    int getProductId() const { return productId; }
    midiports::VirtualMidiBus& getBus() const { return bus; }
    juce::String getPortName() const; // empty while the unit has no ports
    bool hasPorts() const;

    // The unit's ports vanish (unplugged, or restarting into another mode) and come back,
    // possibly under another name, as USB devices do.
    void removePorts();
    void addPorts (const juce::String& name);
    // Pulled out: the ports vanish, and the unit forgets a transfer it was taking.
    virtual void unplug();
    // Plugged in again: the ports come back under the model's name (a new identifier, as a
    // system gives a device plugged in anew).
    virtual void plugIn();
    // A message from the unit to the program, on the unit's input port.
    void sendToHost (const juce::MidiMessage&);

    // A fault on demand: the ports vanish once `count` more messages have arrived, as when the
    // cable is pulled in the middle of a transfer; with comeBack they return at once under
    // the same name, as after a quick restart (0 clears the fault).
    void vanishAfterMessages (int count, bool comeBack = false);

    // Normal mode: the last transfer that arrived complete.
    TransferDecoder::Transfer getLastTransfer() const;
    // True once `count` transfers have arrived complete; false when the time ran out.
    bool waitForTransfers (int count, int timeoutMs) const;

    // Hands the message to handleFromHost, then plays the vanishing fault.
    void receivedFromHost (int pairId, const juce::MidiMessage&) final;

    // Plays a script (see PlayScript) as a player touching the controls would, on a thread of
    // the unit's, once delayMs have passed and a program has the unit's input port open; returns
    // at once. Fails, playing nothing, for a script that names a control the unit lacks or
    // asks what it cannot do.
    juce::Result play (const juce::String& script, int delayMs = 0);
    // True once every script given so far has been played; false when the time ran out.
    bool waitUntilPlayed (int timeoutMs) const;
    // What the unit's controls send now.
    UnitMapping getMapping() const;
    // The messages one action makes the unit send now. Buttons that toggle send their press
    // message on the first press and their release message on the second, nothing on release;
    // a reversed knob or sustain pedal sends 127 less the value; a wheel that returns sends its
    // rest position (the centre, or 0) after the value; a key outside 0 to 127 once shifted by
    // the octave and transposition sends nothing.
    std::vector<juce::MidiMessage> messagesFor (const PlayAction&);

    // While held, report lines wait and come out in order on release, so that a tool can
    // print its own outcome first even when the unit is quicker than the tool.
    void holdReports();
    void releaseReports();

    // Either form of the upgrade request: F0 1D 03 hi lo 00 7F 7F F7 or F0 1D 03 hi lo 55 7F F7.
    static bool isUpgradeRequest (const juce::MidiMessage&);

protected:
    // An upgrade request reached the unit in normal mode. The normal-mode firmware alone
    // ignores it; the upgrade mode takes over from here (typically removePorts, then
    // addPorts under the upgrade-mode name after a delay). Runs on the sender's thread.
    virtual void upgradeRequested (const juce::MidiMessage& request);

    // What the firmware makes of a message from the program; in normal mode, mapping
    // transfers. Runs on the sender's thread.
    virtual void handleFromHost (const juce::MidiMessage&);

    // Writes one line to the report stream (or keeps it while reports are held).
    void report (const juce::String& line);

private:
    void writeReportLine (const juce::String& line);
    void playWhenListened (std::vector<PlayAction> actions, int delayMs);
    // True once the program has the unit's input port open; false when the time ran out first.
    bool waitUntilListenedTo (int timeoutMs) const;
    void stopPlaying();

    midiports::VirtualMidiBus& bus;
    const int productId;
    std::ostream& reportStream;

    mutable std::mutex lock;
    mutable std::condition_variable transferArrived;
    std::mutex reportLock;
    bool reportsHeld = false;
    juce::StringArray heldReports;
    int pairId = 0;
    juce::String portName;
    TransferDecoder decoder;
    int transfers = 0;
    int messagesUntilVanishing = 0;
    bool comeBackAfterVanishing = false;
    UnitMapping mapping = UnitMapping::factory();
    std::map<int, bool> toggledOn; // buttons that toggle and are on

    mutable std::condition_variable playedAll;
    int scriptsPlaying = 0;
    std::atomic<bool> stopping { false };
    std::condition_variable stopRequested;
    std::mutex playersLock;
    std::vector<std::thread> players;
};
} // namespace sim
