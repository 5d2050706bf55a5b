#pragma once

#include "qavlo_UpgradeFlags.h"

#include <functional>

namespace qavlo
{
// Lets Escape cancel a wait on the firmware server. Only a press made while it lives counts:
// one made earlier (in step 1's wait, say) stays recorded in bEsc and is put back afterwards,
// so that it still stops automatic mode. Message thread only, as bEsc is.
class ScopedEscapeCancel
{
public:
    ScopedEscapeCancel() : pressedBefore (bEsc) { bEsc = false; }
    ~ScopedEscapeCancel() { bEsc = bEsc || pressedBefore; }
    ScopedEscapeCancel (const ScopedEscapeCancel&) = delete;
    ScopedEscapeCancel& operator= (const ScopedEscapeCancel&) = delete;

    // The test that a request asks between its waits.
    static std::function<bool()> test() { return [] { return bEsc; }; }

private:
    const bool pressedBefore;
};
} // namespace qavlo
