#pragma once

// The system may let a sleep run on a little past its time so that it can wake several
// sleepers at once (by 50 µs on Linux, unless a thread asks otherwise). The pacing of a
// transfer sleeps hundreds of times a second and pays that on every pause, so its thread
// asks for wake-ups as close to their time as the system can manage.
namespace precisewakeups
{
// For the calling thread, from now on.
void forThisThread();

// The most, in nanoseconds, by which the system may defer the calling thread's wake-ups;
// -1 where it does not say.
long allowedDelayNs();
} // namespace precisewakeups
