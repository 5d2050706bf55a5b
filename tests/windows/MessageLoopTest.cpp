#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Windows' turn of the loop: what JUCE posts arrives during a wait of the program's own.
TEST (MessageLoopOnWindows, AsyncCallsArriveDuringAWait)
{
    auto* mm = juce::MessageManager::getInstance();
    ASSERT_TRUE (mm->isThisTheMessageThread());
    ASSERT_FALSE (mm->hasStopMessageBeenSent());
    bool called = false;
    juce::MessageManager::callAsync ([&] { called = true; });
    EXPECT_TRUE (messageloop::pumpUntil (60000, [&] { return called; }));
}
