/*
 * Tests VirtualMidiBus, an in-process MIDI bus whose port pairs each pair an output and an input
 * under one name and identifier. Recorder is the device behind a pair: it collects what the host
 * sends to it, as the send happens. Collector is an input callback that records each message and
 * the thread it arrived on under a mutex, because the bus delivers input on its own thread. The
 * last test swaps the process-wide backend to a bus and back, and checks how ports are looked up
 * by name.
 */
#include "VirtualMidiBus.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace
{
struct Recorder : midiports::VirtualMidiBus::Device
{
    std::vector<juce::MidiMessage> received;
    // Appends without a lock; the checks below read the vector straight after each send, so
    // delivery to the device happens during the send call.
    void receivedFromHost (int, const juce::MidiMessage& m) override { received.push_back (m); }
};

struct Collector : juce::MidiInputCallback
{
    std::mutex lock;
    std::vector<juce::MidiMessage> messages;
    std::vector<std::thread::id> threads;
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
    {
        // The bus thread writes here, so the lock guards against the test thread reading at the
        // same time.
        std::lock_guard<std::mutex> l (lock);
        messages.push_back (m);
        threads.push_back (std::this_thread::get_id());
    }
};
} // namespace

TEST (VirtualMidiBus, PortsAppearVanishAndAreRenamedInRegistrationOrder)
{
    midiports::VirtualMidiBus bus;
    Recorder a, b;
    // The returned ids are later used to rename, remove and look up pairs.
    const int first = bus.addPortPair ("Unit A", &a);
    const int second = bus.addPortPair ("Unit B", &b);
    EXPECT_EQ (bus.getOutputNames(), juce::StringArray ("Unit A", "Unit B"));
    EXPECT_EQ (bus.getInputNames(), juce::StringArray ("Unit A", "Unit B"));
    const auto secondIdentifier = bus.getOutputs()[1].identifier;
    EXPECT_EQ (bus.getInputs()[1].identifier, secondIdentifier);

    auto out = bus.openOutput (secondIdentifier);
    ASSERT_NE (out, nullptr);
    out->sendMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 7, 1), 0);
    out->sendBlockOfMessagesNow (buffer);
    // Three messages: the note-on sent alone, and the block's two events, which arrive as separate
    // messages. Device A gets none of them.
    ASSERT_EQ (b.received.size(), 3u);
    EXPECT_TRUE (b.received[0].isNoteOn());
    EXPECT_TRUE (b.received[2].isController());
    EXPECT_TRUE (a.received.empty());

    bus.renamePortPair (second, "Unit B (renamed)");
    // An output that is already open takes the new name and still delivers to the same device.
    EXPECT_EQ (out->getName(), "Unit B (renamed)");
    out->sendMessageNow (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 1));
    EXPECT_EQ (b.received.size(), 4u);

    bus.removePortPair (second);
    EXPECT_EQ (bus.getOutputNames(), juce::StringArray ("Unit A"));
    // The open output stays usable after its pair is removed, but sends go nowhere; reopening by
    // the old identifier fails.
    out->sendMessageNow (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 1)); // goes nowhere
    EXPECT_EQ (b.received.size(), 4u);
    EXPECT_EQ (bus.openOutput (secondIdentifier), nullptr);
    EXPECT_TRUE (bus.hasPortPair (first));

    // A pair that comes later, even under the same name and at the head of the list, has an
    // identifier of its own; those of the others stay as they were.
    const auto firstIdentifier = bus.getOutputs()[0].identifier;
    // The third argument puts the new pair at the head of the list; it gets a new identifier, and
    // Unit A keeps its own.
    bus.addPortPair ("Unit B", &b, true);
    EXPECT_EQ (bus.getOutputNames(), juce::StringArray ("Unit B", "Unit A"));
    EXPECT_NE (bus.getOutputs()[0].identifier, secondIdentifier);
    EXPECT_EQ (bus.getOutputs()[1].identifier, firstIdentifier);
    EXPECT_EQ (bus.openOutput (""), nullptr);
}

TEST (VirtualMidiBus, InputCallbacksArriveOnTheBusThreadOnlyWhileStarted)
{
    midiports::VirtualMidiBus bus;
    // A pair may have no device behind it; only input from the bus to the host is used here.
    const int id = bus.addPortPair ("Unit", nullptr);
    Collector collector;
    auto in = bus.openInput (midiports::VirtualMidiBus::identifierOf (id), &collector);
    ASSERT_NE (in, nullptr);

    bus.sendToHost (id, juce::MidiMessage::noteOn (16, 1, (juce::uint8) 2));
    // Delivery happens on the bus thread, so the test waits before checking. A message that
    // arrives before start is dropped, not kept: after start only two messages are counted.
    bus.waitUntilDelivered();
    EXPECT_TRUE (collector.messages.empty()); // not started yet

    in->start();
    bus.sendToHost (id, juce::MidiMessage::noteOn (16, 3, (juce::uint8) 4));
    bus.sendToHost (id, juce::MidiMessage::noteOn (16, 5, (juce::uint8) 6));
    bus.waitUntilDelivered();
    ASSERT_EQ (collector.messages.size(), 2u);
    EXPECT_EQ (collector.messages[1].getNoteNumber(), 5);
    // Confirms that callbacks run on the bus thread, not on the caller's thread.
    EXPECT_NE (collector.threads[0], std::this_thread::get_id());

    in->stop();
    bus.sendToHost (id, juce::MidiMessage::noteOn (16, 7, (juce::uint8) 8));
    bus.waitUntilDelivered();
    // After stop, further messages are dropped again.
    EXPECT_EQ (collector.messages.size(), 2u);
}

TEST (MidiPorts, BackendCanBeReplacedAndRestored)
{
    auto previous = midiports::currentBackend();
    auto bus = std::make_shared<midiports::VirtualMidiBus>();
    bus->addPortPair ("Only Port", nullptr);
    Collector collector;
    midiports::setBackend (bus);
    EXPECT_EQ (midiports::backend().getOutputNames(), juce::StringArray ("Only Port"));
    EXPECT_NE (midiports::openOutputNamed (midiports::backend(), "Only Port"), nullptr);
    // Output lookup by name is case-sensitive. The input lookup below, with its last argument
    // true, matches "only port" anyway.
    EXPECT_EQ (midiports::openOutputNamed (midiports::backend(), "only port"), nullptr);
    EXPECT_NE (midiports::openInputNamed (midiports::backend(), "only port", &collector, true), nullptr);
    // Puts back the backend that was saved, so later tests see the one they expect.
    midiports::setBackend (previous);
}
