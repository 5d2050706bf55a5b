#include "qavlo_UpgradeActivity.h"

#include "SessionEndBlock.h"

#include <atomic>

namespace qavlo
{
namespace
{
std::atomic<int> busyMarks { 0 };
std::atomic<bool> erased { false };
} // namespace

UnitState getUnitState()
{
    if (busyMarks.load() > 0)
        return UnitState::busy;
    return erased.load() ? UnitState::erasedWaiting : UnitState::idle;
}

// A log-off is held up, with the refusal's words, from the first mark to the last.
ScopedUnitBusy::ScopedUnitBusy()
{
    if (busyMarks++ == 0)
        sessionendblock::begin (quitRefusedMessage);
}

ScopedUnitBusy::~ScopedUnitBusy()
{
    if (--busyMarks == 0)
        sessionendblock::end();
}

void setUnitErased (bool isErased) { erased = isErased; }

const char* const quitRefusedMessage = "A firmware upgrade is running. Quit when it has finished.";
} // namespace qavlo
