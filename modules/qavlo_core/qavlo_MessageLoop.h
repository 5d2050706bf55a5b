#pragma once

namespace qavlo
{
// Keeps the user interface alive during a wait: runs the message loop for ms milliseconds
// when called on the message thread; any other thread just sleeps that long.
void pumpMessageLoop (int ms);
} // namespace qavlo
