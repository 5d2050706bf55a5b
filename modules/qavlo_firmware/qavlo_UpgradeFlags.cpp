#include "qavlo_UpgradeFlags.h"

namespace qavlo
{
bool bAuto = false;
bool bTest_fwug = false;
bool bEsc = false;
} // namespace qavlo
