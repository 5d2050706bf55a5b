#include "KeyboardListener.h"
#include "EditorTestSupport.h"
#include "../VirtualOutputs.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace
{
juce::MidiMessage controllerNumber (int i) { return juce::MidiMessage::controllerEvent (1 + i % 16, i % 128, (i / 128) % 128); }
} // namespace

// The bus delivers on its own thread, as a real MIDI input does; every message reaches the
// message thread once, in the order sent, with a time stamp from when listening started.
TEST (KeyboardListener, HandsEveryMessageToTheMessageThreadInOrder)
{
    VirtualOutputs outputs;
    const int pair = outputs.getBus().addPortPair ("Tessel 4 Port 1", nullptr);

    KeyboardListener listener;
    std::vector<juce::MidiMessage> received;
    bool onMessageThread = true;
    listener.onMessage = [&] (const juce::MidiMessage& m)
    {
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        received.push_back (m);
    };
    ASSERT_TRUE (listener.listenTo ("TESSEL 4 port 1"));

    constexpr int count = 1000;
    std::thread sender ([&] { for (int i = 0; i < count; ++i) outputs.getBus().sendToHost (pair, controllerNumber (i)); });
    EXPECT_TRUE (pumpUntil ([&] { return received.size() >= (size_t) count; }, 60000));
    sender.join();

    ASSERT_EQ (received.size(), (size_t) count);
    EXPECT_TRUE (onMessageThread);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ (received[(size_t) i].getRawData()[1], controllerNumber (i).getRawData()[1]) << "message " << i;
    EXPECT_GE (received.front().getTimeStamp(), 0.0);
    EXPECT_LE (received.front().getTimeStamp(), received.back().getTimeStamp());
}

// Stopping, or going, while the port's thread is delivering leaves nothing running into a
// listener that is gone, and nothing queued is handed over afterwards.
TEST (KeyboardListener, StopsCleanlyWhileMessagesArrive)
{
    VirtualOutputs outputs;
    const int pair = outputs.getBus().addPortPair ("Tessel 4 Port 1", nullptr);
    std::atomic<bool> sending { true };
    std::thread sender ([&] { while (sending) { outputs.getBus().sendToHost (pair, controllerNumber (7)); std::this_thread::yield(); } });

    for (int round = 0; round < 20; ++round)
    {
        auto listener = std::make_unique<KeyboardListener>();
        int received = 0;
        listener->onMessage = [&] (const juce::MidiMessage&) { ++received; };
        ASSERT_TRUE (listener->listenTo ("Tessel 4 Port 1"));
        EXPECT_TRUE (pumpUntil ([&] { return received > 0; }, 60000));
        if (round % 2 == 0)
        {
            listener->stop();
            const int atStop = received;
            pump (20);
            EXPECT_EQ (received, atStop);
            EXPECT_FALSE (listener->isListening());
        }
        listener.reset();
        pump (5);
    }
    sending = false;
    sender.join();
    outputs.getBus().waitUntilDelivered();
}

TEST (KeyboardListener, ListensToNothingWhenThePortIsMissing)
{
    VirtualOutputs outputs ({ "Tessel 5 Port 1" });
    KeyboardListener listener;
    EXPECT_FALSE (listener.listenTo ("Tessel 4 Port 1"));
    EXPECT_FALSE (listener.isListening());
    EXPECT_EQ (listener.getPortName(), "Tessel 4 Port 1");
    EXPECT_FALSE (listener.listenTo ({}));
}
