#pragma once

// Tells the desktop, while something must not be cut short (a unit being flashed), that
// ending the session now would do harm, with the reason a log-off screen shows. Where the
// desktop has no such notice (Linux), nothing; a refused quit stays the program's own answer.
// Message thread only; without a window of the program's on screen, nothing.
namespace sessionendblock
{
void begin (const char* reason);
void end();
} // namespace sessionendblock
