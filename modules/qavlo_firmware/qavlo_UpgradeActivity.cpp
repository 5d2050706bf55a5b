#include "qavlo_UpgradeActivity.h"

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

ScopedUnitBusy::ScopedUnitBusy() { ++busyMarks; }
ScopedUnitBusy::~ScopedUnitBusy() { --busyMarks; }

void setUnitErased (bool isErased) { erased = isErased; }

const char* const quitRefusedMessage = "A firmware upgrade is running. Quit when it has finished.";
} // namespace qavlo
