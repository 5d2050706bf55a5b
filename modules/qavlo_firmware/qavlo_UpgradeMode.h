#pragma once

#include <juce_core/juce_core.h>

// Switching units into firmware-upgrade mode and back out of it. Runs on the message thread;
// the waits pump the message loop so the window stays alive and Escape is seen.
namespace qavlo
{
// The waits of the enter-upgrade-mode procedure, settable for tests; the defaults are the
// unit's: it needs about a second to leave and a few to come back under its new name.
struct UpgradeModeTiming
{
    int settleMs = 100;     // message-loop pump before opening and before every attempt
    int requestGapMs = 2;   // sleep ahead of each request pair
    int pollMs = 500;       // message-loop pump before each look for an upgrade-mode port
};
void setUpgradeModeTiming (UpgradeModeTiming);
UpgradeModeTiming getUpgradeModeTiming();

// Sends the upgrade request to the selected product port (a shown name; see convFwugMan) and
// waits, in two attempts of six polls, for an upgrade-mode output to be listed. False when
// the port does not open, no such output appears, or the user pressed Escape.
bool enterUpgradeMode (const juce::String& selectedPort, int pid);

// Sends the reset packet to every upgrade-mode output, so that the units restart in normal
// mode, then waits 50 ms.
void sendResetToUpgradePorts();
} // namespace qavlo
