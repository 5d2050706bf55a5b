#pragma once

// Ctrl+C in the editor's terminal (SIGINT), a polite kill (SIGTERM) and the terminal closing
// (SIGHUP) ask the application to quit as its close button does, so they are refused while a
// firmware upgrade runs too. JUCE's own Ctrl+C handler quits at once, and a quit ends every wait
// of an upload, which would leave the unit half-written. Output to a pipe whose reader has gone
// (SIGPIPE) never ends the editor: the write fails and the editor goes on. Call once on the
// message thread after the message loop exists.
void routeTerminalSignalsToQuitRequests();
