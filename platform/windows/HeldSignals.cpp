// The Windows side of cli/HeldSignals.h: the console's Ctrl+C and Ctrl+Break stand for SIGINT and
// SIGTERM, and its close (or the user's log-off) for a hang-up. Compiled into velmo's library in
// place of linux/HeldSignals.cpp.
#include "HeldSignals.h"

#include "WindowsHeaders.h"

#include <atomic>

namespace cli
{
namespace
{
// What the handler touches: atomics, as it runs on a thread the system starts for each event.
std::atomic<int> count { 0 };
std::atomic<bool> holding { false };
// Set when the holder ends, for a close event that waits for it.
HANDLE ended = nullptr;
bool installed = false;

BOOL WINAPI countEvent (DWORD event)
{
    if (! holding.load())
        return FALSE;   // the next handler (the default: the program ends) takes it
    switch (event)
    {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            count.fetch_add (1);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The console going away, as a hang-up is on Linux: not a request to stop, and
            // nobody is left to confirm one. Windows ends the program once this handler
            // returns, or some seconds after the event whatever it does: the most it allows
            // is to wait here, so the work in hand gets that long to finish.
            if (ended != nullptr)
                WaitForSingleObject (ended, INFINITE);
            return TRUE;
        default:
            return FALSE;
    }
}
} // namespace

HeldSignals::HeldSignals()
{
    count = 0;
    if (ended == nullptr)
        ended = CreateEventW (nullptr, TRUE, FALSE, nullptr);
    else
        ResetEvent (ended);
    holding = true;
    // A program started with Ctrl+C turned off (as a background job is) keeps it off: Windows
    // does not call handlers for it then.
    installed = SetConsoleCtrlHandler (countEvent, TRUE) != 0;
}

HeldSignals::~HeldSignals()
{
    holding = false;
    if (installed)
        SetConsoleCtrlHandler (countEvent, FALSE);
    if (ended != nullptr)
        SetEvent (ended);
}

int HeldSignals::received() const { return count.load (std::memory_order_relaxed); }

struct OutputLossIgnored::Earlier
{
};

OutputLossIgnored::OutputLossIgnored() = default;
OutputLossIgnored::~OutputLossIgnored() = default;
} // namespace cli
