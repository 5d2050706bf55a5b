#pragma once

#include "MidiPorts.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace midiports
{

// An in-process MIDI service. Simulated units (and tests) register port pairs on it; a pair
// shows up as one output and one input of the same name and identifier, listed in the order
// of registration unless asked to go first. Pairs can vanish and be renamed while ports are
// open, as USB devices do: sends to a vanished pair go nowhere. Messages from a unit to the
// program are delivered on the bus's own thread, as a real MIDI input thread would deliver them.
// Adding, removing or renaming a pair tells the device-list listeners at once, on the thread
// that did it.
class VirtualMidiBus final : public Backend
{
public:
    // The unit's side of a port pair.
    class Device
    {
    public:
        virtual ~Device() = default;
        // Called on the sending thread for every message the program sends to the pair.
        virtual void receivedFromHost (int pairId, const juce::MidiMessage&) = 0;
    };

    VirtualMidiBus();
    ~VirtualMidiBus() override;

    // Returns the pair's id. The device may be null (the messages are then dropped). With
    // listFirst the pair goes to the head of the lists, as a device that the system numbers
    // below those already there.
    int addPortPair (const juce::String& name, Device* device, bool listFirst = false);
    // After this returns no call into the pair's device is running or will start.
    void removePortPair (int pairId);
    void renamePortPair (int pairId, const juce::String& newName);
    bool hasPortPair (int pairId) const;
    // The identifier the pair's ports are opened by; it never names another pair.
    static juce::String identifierOf (int pairId);

    // For tests: runs after every listing of the ports, on the thread that listed them, so that
    // the ports can change between a lookup and the open that follows it. Null removes it.
    void setListingHook (std::function<void()>);

    // Whether a program has an input of the pair open and started, so that what the unit sends
    // is heard.
    bool hasStartedInput (int pairId) const;
    // Waits until hasStartedInput (pairId) holds; false when the time ran out first.
    bool waitForStartedInput (int pairId, int timeoutMs) const;

    // Queues a message from the unit to every started input of the pair.
    void sendToHost (int pairId, const juce::MidiMessage&);
    // Blocks until everything queued so far has been delivered.
    void waitUntilDelivered();

    juce::Array<juce::MidiDeviceInfo> getOutputs() override;
    juce::Array<juce::MidiDeviceInfo> getInputs() override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override;

private:
    class BusOutput;
    class BusInput;
    friend class BusOutput;
    friend class BusInput;

    struct Pair
    {
        juce::String name;
        Device* device = nullptr;
    };

    void deliverToDevice (int pairId, const juce::MidiMessage&);
    void startInput (BusInput*);
    void stopInput (BusInput*);
    bool inputStartedLocked (int pairId) const; // with stateLock held
    juce::String nameOf (int pairId) const;
    int pairWithIdentifier (const juce::String& identifier) const;
    void run();

    mutable std::mutex stateLock;
    std::map<int, Pair> pairs;
    std::vector<int> listOrder; // the pairs' ids as the lists show them
    int nextId = 1;
    std::function<void()> listingHook;
    std::set<BusInput*> startedInputs;
    mutable std::condition_variable inputStarted; // with stateLock

    std::recursive_mutex deviceCallLock; // held while a device handles a message
    std::recursive_mutex deliveryLock;   // held while an input callback runs

    std::mutex queueLock;
    std::condition_variable queueChanged;
    std::deque<std::pair<int, juce::MidiMessage>> queue;
    bool delivering = false;
    bool quitting = false;
    std::thread deliveryThread;
};

} // namespace midiports
