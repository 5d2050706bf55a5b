#pragma once

// The upgrade wizard's process-wide modes that discovery reads. They outlive a wizard window;
// the wizard's shortcut keys toggle them, and everything that reads them runs on the message
// thread.
namespace qavlo
{
extern bool bAuto;       // automatic mode: choosers confirm themselves
extern bool bTest_fwug;  // test mode: "QAVLO*Midi*" ports count as upgrade-mode ports
extern bool bEsc;        // the user pressed Escape: waits stop
} // namespace qavlo
