#pragma once

// While one of these lives, SIGINT and SIGTERM no longer end the program: the handler only
// counts them, and the program looks at the count when it can act on it. A signal the
// program was started to ignore stays ignored. The earlier handling comes back with the
// object's end. One at a time.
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
} // namespace cli
