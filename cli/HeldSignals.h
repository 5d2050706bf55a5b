#pragma once

#include <memory>

// While one of these lives, SIGINT and SIGTERM no longer end the program: the handler only
// counts them, and the program looks at the count when it can act on it. A signal the
// program was started to ignore stays ignored. The earlier handling comes back with the
// object's end. One at a time. On Windows the same holds for the console's Ctrl+C and
// Ctrl+Break; its close is held as long as Windows allows (platform/windows/HeldSignals.cpp).
namespace cli
{
class HeldSignals
{
public:
    HeldSignals();
    ~HeldSignals();

    // The signals received since this object was made.
    int received() const;

    HeldSignals (const HeldSignals&) = delete;
    HeldSignals& operator= (const HeldSignals&) = delete;
};

// While one of these lives, losing the terminal or the reader of a pipe no longer ends the
// program: a hang-up (SIGHUP) is ignored, and a write to a pipe nobody reads fails with EPIPE
// instead of raising SIGPIPE, so that the output streams only stop printing. The earlier
// handling comes back with the object's end. Windows has neither signal: a write there fails
// without ending the program anyway.
class OutputLossIgnored
{
public:
    OutputLossIgnored();
    ~OutputLossIgnored();

    OutputLossIgnored (const OutputLossIgnored&) = delete;
    OutputLossIgnored& operator= (const OutputLossIgnored&) = delete;

private:
    struct Earlier;   // the handling to restore
    std::unique_ptr<Earlier> earlier;
};
} // namespace cli
