#include "MessageLoopTurn.h"
#include "WindowsHeaders.h"

#include <juce_events/juce_events.h>
#include <algorithm>

namespace juce
{
// JUCE's own handling of one message from the thread's queue (juce_win32_Messaging.cpp): its
// messages, the windows' messages, and WM_QUIT as the system's request to quit.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace messageloop::turn
{
namespace
{
// Handles what is queued now, and what that brings with it, a bounded number of messages, so
// that a stream of them cannot hold the caller up. False when nothing was queued.
bool dispatchQueued()
{
    MSG message;
    int handled = 0;
    while (handled < 1000 && PeekMessageW (&message, nullptr, 0, 0, PM_NOREMOVE) && juce::dispatchNextMessageOnSystemQueue (true))
        ++handled;
    return handled > 0;
}
} // namespace

// JUCE's runDispatchLoopUntil (0) handles a single message of the thread's queue: a wait that
// pumps in short slices could then leave the timers' and painting messages queued behind the
// windows' own. And a wait for new messages alone would miss those a look at the queue has
// already seen, but left there: what is queued goes first.
bool dispatchReady (int timeoutMs)
{
    if (dispatchQueued())
        return true;
    if (MsgWaitForMultipleObjectsEx (0, nullptr, (DWORD) std::max (0, timeoutMs), QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0)
        return false;
    dispatchQueued();
    return true;
}
} // namespace messageloop::turn
