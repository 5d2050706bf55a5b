/*
 * Defines the wizard's process-wide flags; each starts off except bForAnyQavlo and bResetTitle.
 */
#include "qavlo_UpgradeFlags.h"

namespace qavlo
{
bool bAuto = false;
bool bSerial = false;
bool bTest_fwug = false;
bool bForAnyQavlo = true;
bool bEsc = false;
bool protectUiQ = false;
int _num_UpgradeSuccess = 0;
bool bResetTitle = true;
} // namespace qavlo
