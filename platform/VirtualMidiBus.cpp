/*
 * Implements the in-process bus with three locks, each with its own duty. stateLock guards the
 * pairs, their listing order and the set of started inputs. deviceCallLock is held while a device
 * handles a message, so removing a pair waits that call out. deliveryLock is held while the
 * delivery thread runs input callbacks, so stopping an input waits out a running callback.
 * Messages from a unit pass through a queue under queueLock to the thread started in the
 * constructor, while messages to a unit reach its device at once on the sending thread.
 */
#include "VirtualMidiBus.h"

#include <algorithm>

namespace midiports
{

// Looks the pair up on every send, so after removePortPair its messages are dropped and getName
// returns an empty string.
class VirtualMidiBus::BusOutput final : public Output
{
public:
    BusOutput (VirtualMidiBus& b, int id) : bus (b), pairId (id) {}
    void sendMessageNow (const juce::MidiMessage& m) override { bus.deliverToDevice (pairId, m); }
    void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        // Each message of the block goes to the device in buffer order; the sample positions are
        // ignored.
        for (const auto metadata : buffer)
            bus.deliverToDevice (pairId, metadata.getMessage());
    }
    juce::String getName() const override { return bus.nameOf (pairId); }

private:
    VirtualMidiBus& bus;
    const int pairId;
};

class VirtualMidiBus::BusInput final : public Input
{
public:
    BusInput (VirtualMidiBus& b, int id, juce::MidiInputCallback* cb) : bus (b), pairId (id), callback (cb) {}
    // stopInput blocks while a callback runs, so once destruction goes on no callback of this
    // input is running or can start.
    ~BusInput() override { bus.stopInput (this); }
    void start() override { bus.startInput (this); }
    void stop() override { bus.stopInput (this); }
    juce::String getName() const override { return bus.nameOf (pairId); }

    VirtualMidiBus& bus;
    const int pairId;
    juce::MidiInputCallback* const callback;
};

VirtualMidiBus::VirtualMidiBus()
{
    // Assigned in the body, after every other member exists, because run uses the queue and its
    // locks at once.
    deliveryThread = std::thread ([this] { run(); });
}

VirtualMidiBus::~VirtualMidiBus()
{
    {
        std::lock_guard<std::mutex> l (queueLock);
        // Set under queueLock so that run cannot miss it between testing its condition and
        // sleeping; run then returns at once, dropping anything still queued.
        quitting = true;
    }
    queueChanged.notify_all();
    deliveryThread.join();
}

int VirtualMidiBus::addPortPair (const juce::String& name, Device* device, bool listFirst)
{
    int id;
    {
        std::lock_guard<std::mutex> l (stateLock);
        // Ids start at 1 and only grow, so none is reused and 0 is free to mean no pair in
        // pairWithIdentifier.
        id = nextId++;
        pairs[id] = Pair { name, device };
        // With A and B added, adding C with listFirst lists C, A, B.
        listOrder.insert (listFirst ? listOrder.begin() : listOrder.end(), id);
    }
    // At once, as a system that announces its ports would.
    deviceListChanged();
    return id;
}

void VirtualMidiBus::removePortPair (int pairId)
{
    bool removed;
    {
        // Taken before stateLock, in the same order as deliverToDevice, so no device call is
        // running once it is held. Being recursive, it also lets a device remove its own pair from
        // inside receivedFromHost.
        std::lock_guard<std::recursive_mutex> calls (deviceCallLock);
        std::lock_guard<std::mutex> l (stateLock);
        removed = pairs.erase (pairId) != 0;
        listOrder.erase (std::remove (listOrder.begin(), listOrder.end(), pairId), listOrder.end());
    }
    // Removing an unknown id tells nobody.
    if (removed)
        deviceListChanged();
}

void VirtualMidiBus::renamePortPair (int pairId, const juce::String& newName)
{
    bool renamed = false;
    {
        std::lock_guard<std::mutex> l (stateLock);
        auto it = pairs.find (pairId);
        // Renaming to the same name is not announced.
        if (it != pairs.end() && it->second.name != newName)
        {
            it->second.name = newName;
            renamed = true;
        }
    }
    if (renamed)
        deviceListChanged();
}

bool VirtualMidiBus::hasPortPair (int pairId) const
{
    std::lock_guard<std::mutex> l (stateLock);
    return pairs.count (pairId) != 0;
}

juce::String VirtualMidiBus::nameOf (int pairId) const
{
    std::lock_guard<std::mutex> l (stateLock);
    auto it = pairs.find (pairId);
    return it != pairs.end() ? it->second.name : juce::String();
}

// Built from the id alone, for example "virtual:3"; since ids are never reused, an identifier kept
// from a removed pair opens nothing later.
juce::String VirtualMidiBus::identifierOf (int pairId) { return "virtual:" + juce::String (pairId); }

int VirtualMidiBus::pairWithIdentifier (const juce::String& identifier) const
{
    std::lock_guard<std::mutex> l (stateLock);
    for (auto& p : pairs)
        if (identifierOf (p.first) == identifier)
            return p.first;
    // No match gives 0, which openOutput and openInput turn into nullptr.
    return 0;
}

void VirtualMidiBus::setListingHook (std::function<void()> hook)
{
    std::lock_guard<std::mutex> l (stateLock);
    listingHook = std::move (hook);
}

juce::Array<juce::MidiDeviceInfo> VirtualMidiBus::getOutputs()
{
    juce::Array<juce::MidiDeviceInfo> ports;
    // The hook is copied under the lock and run after it, so it can add, remove or rename pairs
    // without deadlocking on stateLock.
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> l (stateLock);
        for (auto id : listOrder)
            ports.add (juce::MidiDeviceInfo (pairs.at (id).name, identifierOf (id)));
        hook = listingHook;
    }
    if (hook)
        hook();
    return ports;
}

// Each pair is both an output and an input, so both lists match, and each listing runs the hook.
juce::Array<juce::MidiDeviceInfo> VirtualMidiBus::getInputs() { return getOutputs(); }

std::unique_ptr<Output> VirtualMidiBus::openOutput (const juce::String& identifier)
{
    const int id = pairWithIdentifier (identifier);
    return id != 0 ? std::make_unique<BusOutput> (*this, id) : nullptr;
}

std::unique_ptr<Input> VirtualMidiBus::openInput (const juce::String& identifier, juce::MidiInputCallback* callback)
{
    const int id = pairWithIdentifier (identifier);
    // Refused without a callback, since the delivery thread calls it unchecked.
    return id != 0 && callback != nullptr ? std::make_unique<BusInput> (*this, id, callback) : nullptr;
}

void VirtualMidiBus::deliverToDevice (int pairId, const juce::MidiMessage& m)
{
    // Held across the device call so that removePortPair waits until it returns. The device
    // pointer is read under stateLock but called outside it, so the device may use the bus's other
    // calls.
    std::lock_guard<std::recursive_mutex> calls (deviceCallLock);
    Device* device = nullptr;
    {
        std::lock_guard<std::mutex> l (stateLock);
        auto it = pairs.find (pairId);
        if (it != pairs.end())
            device = it->second.device;
    }
    if (device != nullptr)
        device->receivedFromHost (pairId, m);
}

void VirtualMidiBus::startInput (BusInput* in)
{
    {
        std::lock_guard<std::mutex> l (stateLock);
        startedInputs.insert (in);
    }
    inputStarted.notify_all();
}

void VirtualMidiBus::stopInput (BusInput* in)
{
    // Taking the delivery lock waits out a callback that is running right now.
    std::lock_guard<std::recursive_mutex> d (deliveryLock);
    std::lock_guard<std::mutex> l (stateLock);
    startedInputs.erase (in);
}

bool VirtualMidiBus::inputStartedLocked (int pairId) const
{
    return std::any_of (startedInputs.begin(), startedInputs.end(), [pairId] (BusInput* in) { return in->pairId == pairId; });
}

bool VirtualMidiBus::hasStartedInput (int pairId) const
{
    std::lock_guard<std::mutex> l (stateLock);
    return inputStartedLocked (pairId);
}

bool VirtualMidiBus::waitForStartedInput (int pairId, int timeoutMs) const
{
    std::unique_lock<std::mutex> l (stateLock);
    // The condition is checked before any wait, so an input already started returns true at once.
    return inputStarted.wait_for (l, std::chrono::milliseconds (timeoutMs), [this, pairId] { return inputStartedLocked (pairId); });
}

void VirtualMidiBus::sendToHost (int pairId, const juce::MidiMessage& m)
{
    {
        std::lock_guard<std::mutex> l (queueLock);
        // Only queues; the caller never waits for delivery.
        queue.emplace_back (pairId, m);
    }
    queueChanged.notify_all();
}

void VirtualMidiBus::waitUntilDelivered()
{
    std::unique_lock<std::mutex> l (queueLock);
    // delivering covers the message already taken off the queue, whose callbacks may still run
    // when the queue is empty. Quitting also ends the wait.
    queueChanged.wait (l, [this] { return (queue.empty() && ! delivering) || quitting; });
}

void VirtualMidiBus::run()
{
    for (;;)
    {
        std::pair<int, juce::MidiMessage> item;
        {
            std::unique_lock<std::mutex> l (queueLock);
            queueChanged.wait (l, [this] { return ! queue.empty() || quitting; });
            if (quitting)
                return;
            // Taken out under queueLock and delivered after releasing it, so a callback may call
            // sendToHost without deadlocking.
            item = queue.front();
            queue.pop_front();
            delivering = true;
        }

        {
            std::lock_guard<std::recursive_mutex> d (deliveryLock);
            std::vector<BusInput*> targets;
            {
                std::lock_guard<std::mutex> l (stateLock);
                // Messages of a pair removed after they were queued reach nobody.
                if (pairs.count (item.first) != 0)
                    for (auto* in : startedInputs)
                        if (in->pairId == item.first)
                            targets.push_back (in);
            }
            for (auto* in : targets)
            {
                bool stillStarted;
                {
                    std::lock_guard<std::mutex> l (stateLock);
                    // Checked again before each call: an earlier callback of this round may have
                    // stopped another target on this thread, which the recursive deliveryLock
                    // allows.
                    stillStarted = startedInputs.count (in) != 0;
                }
                if (stillStarted)
                    in->callback->handleIncomingMidiMessage (nullptr, item.second);
            }
        }

        {
            std::lock_guard<std::mutex> l (queueLock);
            delivering = false;
        }
        // Wakes waitUntilDelivered, which needs delivering cleared.
        queueChanged.notify_all();
    }
}

} // namespace midiports
