/*
 * Two scoped swaps of signal handling. HeldSignals counts SIGINT and SIGTERM instead of letting
 * them act, and OutputLossIgnored ignores SIGHUP and SIGPIPE. Each destructor puts back the
 * handling its constructor saved. The count and the saved handlers of HeldSignals live at file
 * scope, shared by every instance.
 */
#include "HeldSignals.h"

#include <atomic>
#include <csignal>

namespace cli
{
namespace
{
// The only thing the handler touches: a lock-free atomic is safe to change in a signal handler.
std::atomic<int> count { 0 };
static_assert (std::atomic<int>::is_always_lock_free);

constexpr int heldSignals[] { SIGINT, SIGTERM };
struct sigaction earlier[2];
bool installed[2] {};

extern "C" void countSignal (int) { count.fetch_add (1, std::memory_order_relaxed); }
} // namespace

HeldSignals::HeldSignals()
{
    // Each new HeldSignals starts counting from zero.
    count = 0;
    for (int i = 0; i < 2; ++i)
    {
        struct sigaction action {};
        action.sa_handler = countSignal;
        sigemptyset (&action.sa_mask);
        // SA_RESTART lets system calls cut short by a counted signal resume, rather than fail with
        // EINTR.
        action.sa_flags = SA_RESTART;
        // A signal already set to be ignored stays ignored and uncounted, and the destructor
        // leaves it alone.
        installed[i] = sigaction (heldSignals[i], nullptr, &earlier[i]) == 0 && earlier[i].sa_handler != SIG_IGN
                    && sigaction (heldSignals[i], &action, nullptr) == 0;
    }
}

HeldSignals::~HeldSignals()
{
    for (int i = 0; i < 2; ++i)
        if (installed[i])
            sigaction (heldSignals[i], &earlier[i], nullptr);
}

int HeldSignals::received() const { return count.load (std::memory_order_relaxed); }

struct OutputLossIgnored::Earlier
{
    static constexpr int ignored[] { SIGHUP, SIGPIPE };
    struct sigaction handling[2] {};
    bool installed[2] {};
};

OutputLossIgnored::OutputLossIgnored() : earlier (std::make_unique<Earlier>())
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);
    for (int i = 0; i < 2; ++i)
        earlier->installed[i] = sigaction (Earlier::ignored[i], &ignore, &earlier->handling[i]) == 0;
}

OutputLossIgnored::~OutputLossIgnored()
{
    for (int i = 0; i < 2; ++i)
        if (earlier->installed[i])
            sigaction (Earlier::ignored[i], &earlier->handling[i], nullptr);
}
} // namespace cli
