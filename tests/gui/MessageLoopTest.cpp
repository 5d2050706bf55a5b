#include "MessageLoop.h"
#include "qavlo_MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <utility>

#if JUCE_LINUX || JUCE_BSD
namespace
{
// A pipe whose read end the message loop watches, without blocking; each byte read is counted.
struct WatchedPipe
{
    int fds[2] {};
    int reads = 0;
    bool watched = false;
    std::function<void()> onReadable;

    WatchedPipe()
    {
        EXPECT_EQ (::pipe2 (fds, O_NONBLOCK), 0);
        juce::LinuxEventLoop::registerFdCallback (fds[0], [this] (int fd)
        {
            char byte;
            while (::read (fd, &byte, 1) == 1)
                ++reads;
            if (onReadable)
                onReadable();
        });
        watched = true;
    }
    ~WatchedPipe()
    {
        unwatch();
        ::close (fds[0]);
        ::close (fds[1]);
    }
    void unwatch()
    {
        if (std::exchange (watched, false))
            juce::LinuxEventLoop::unregisterFdCallback (fds[0]);
    }
    void makeReadable() { EXPECT_EQ (::write (fds[1], "x", 1), 1); }
};
} // namespace

// A wait that keeps the loop running from inside a callback, as an upload started by a click
// does, while a watched descriptor goes away (a window closing its own connection): the turn
// the wait was called from goes on safely. JUCE's own turn, run nested, cleared the list the
// outer turn was going through and so freed a callback the outer turn then called.
TEST (MessageLoop, AWaitInsideACallbackLeavesTheOuterTurnWhole)
{
    WatchedPipe first, second;
    bool called = false;
    first.onReadable = [&]
    {
        if (std::exchange (called, true))
            return;
        second.unwatch();
        qavlo::pumpMessageLoop (20);
    };
    first.makeReadable();
    second.makeReadable();   // ready in the same turn as the first
    // JUCE's own turns, one after another, until both descriptors have been read.
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while ((first.reads == 0 || second.reads == 0) && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (first.reads, 1);
    EXPECT_EQ (second.reads, 1);
}

// The same from the other side: the application's outermost loop is ours, and a wait of JUCE's
// own runs inside one of its callbacks, as a box that waits for an answer does. The outer turn
// goes on safely and calls no callback that was removed before its turn came.
TEST (MessageLoop, JucesOwnWaitInsideACallbackOfTheOutermostLoopLeavesItWhole)
{
    WatchedPipe first, second;
    bool done = false;
    bool called = false;
    first.onReadable = [&]
    {
        if (std::exchange (called, true))
            return;
        second.unwatch();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        done = true;
    };
    first.makeReadable();
    second.makeReadable();   // ready in the same turn as the first
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    messageloop::run ([&] { return ! done && juce::Time::getMillisecondCounter() < end; });
    EXPECT_TRUE (done);
    EXPECT_EQ (first.reads, 1);
    EXPECT_EQ (second.reads, 0);
}

// A box that waits for an answer, opened from inside another (a question inside the upgrade
// wizard): each returns its own result, and the turn the inner one was opened from goes on
// safely. With JUCE's modal loops, one inside the other, this crashed.
TEST (MessageLoop, ABoxOpenedFromABoxReturnsEachResultAndLeavesTheOuterTurnWhole)
{
    WatchedPipe first, second;
    juce::Component outer, inner;
    outer.setSize (50, 50);
    inner.setSize (50, 50);
    int innerResult = -1;
    bool called = false;
    first.onReadable = [&]
    {
        if (std::exchange (called, true))
            return;
        second.unwatch();
        juce::MessageManager::callAsync ([&] { inner.exitModalState (7); });
        innerResult = messageloop::runModal (inner);
        outer.exitModalState (3);
    };
    juce::MessageManager::callAsync ([&]
    {
        first.makeReadable();
        second.makeReadable();   // ready in the same turn as the first
    });
    EXPECT_EQ (messageloop::runModal (outer), 3);
    EXPECT_EQ (innerResult, 7);
    EXPECT_EQ (first.reads, 1);
    EXPECT_EQ (second.reads, 0);
}
#endif
