#include "PreciseWakeUps.h"

#include <sys/prctl.h>

namespace precisewakeups
{
void forThisThread()
{
    // 1 ns is the least the kernel takes; 0 would put back the thread's default.
    ::prctl (PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

long allowedDelayNs()
{
    return (long) ::prctl (PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
}
} // namespace precisewakeups
