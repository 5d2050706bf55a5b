#include "PreciseWakeUps.h"

namespace precisewakeups
{
// Windows wakes a sleeping thread at its own timer's ticks and has no per-thread slack to
// give up; the pacing's spin margin follows whatever lateness that leaves.
void forThisThread() {}

long allowedDelayNs() { return -1; }
} // namespace precisewakeups
