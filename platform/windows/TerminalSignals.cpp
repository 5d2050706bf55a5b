// Windows has no terminal signals to route: closing the window, the task bar's Close and the
// user's log-off reach the application's quit request through JUCE's window messages already.
#include "TerminalSignals.h"

void routeTerminalSignalsToQuitRequests() {}
