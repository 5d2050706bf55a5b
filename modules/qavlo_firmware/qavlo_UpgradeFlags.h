#pragma once

// The upgrade wizard's process-wide modes. They outlive a wizard window; the wizard's shortcut
// keys toggle them, and everything that reads them runs on the message thread.
namespace qavlo
{
extern bool bAuto;               // automatic mode: each step starts the next, choosers confirm themselves
extern bool bSerial;             // serial mode: after an upload, start again with the next unit
extern bool bTest_fwug;          // test mode: "QAVLO*Midi*" ports count as upgrade-mode ports
extern bool bForAnyQavlo;        // any recognised product may be upgraded, not only the requested one
extern bool bEsc;                // the user pressed Escape: waits and automatic continuation stop
extern bool protectUiQ;          // the step buttons are locked while a step runs
extern int _num_UpgradeSuccess;  // uploads that succeeded in automatic mode
extern bool bResetTitle;         // step 1 puts the title back after its wait
} // namespace qavlo
