#include "MessageLoopTurn.h"
#include "WindowsHeaders.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own handling of one message from the thread's queue (juce_win32_Messaging.cpp): its
// messages, the windows' messages, and WM_QUIT as the system's request to quit.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace messageloop::turn
{
// JUCE's runDispatchLoopUntil (0) handles a single message of the thread's queue: a wait that
// pumps in short slices could then leave the timers' and painting messages queued behind the
// windows' own. This handles what is queued now, and what that brings with it, a bounded
// number of messages, so that a stream of them cannot hold the wait up.
bool dispatchReady (int timeoutMs)
{
    if (MsgWaitForMultipleObjectsEx (0, nullptr, (DWORD) timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0)
        return false;
    MSG message;
    for (int handled = 0; handled < 1000 && PeekMessageW (&message, nullptr, 0, 0, PM_NOREMOVE); ++handled)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
    return true;
}
} // namespace messageloop::turn
