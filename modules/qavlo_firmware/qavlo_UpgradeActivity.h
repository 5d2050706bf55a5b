#pragma once

// What the unit being upgraded is going through, as far as quitting is concerned. Quitting
// while the unit is erased, written or reset would cut the flash short and leave it
// half-written in upgrade mode; quitting while it sits erased between two steps leaves it
// without firmware until it is flashed again. Boxes that wait for the user do not matter here,
// only the unit does. The wizard sets it on the message thread; any thread may ask.
namespace qavlo
{
enum class UnitState
{
    idle,            // untouched, or flashed
    busy,            // being erased, written or reset: a quit now would cut that short
    erasedWaiting    // erased, waiting for the next step the user starts
};

UnitState getUnitState();

// Marks the unit as busy for as long as it lives; marks nest. When the last one goes, the unit
// is idle or erased, as setUnitErased last said.
class ScopedUnitBusy
{
public:
    ScopedUnitBusy();
    ~ScopedUnitBusy();
    ScopedUnitBusy (const ScopedUnitBusy&) = delete;
    ScopedUnitBusy& operator= (const ScopedUnitBusy&) = delete;
};

// Whether the unit sits erased once it is not busy: from Erase, or from the upload's own erase,
// until it has been flashed or has left upgrade mode.
void setUnitErased (bool erased);

// What the user is told when a quit is refused because the unit is busy.
extern const char* const quitRefusedMessage;
} // namespace qavlo
