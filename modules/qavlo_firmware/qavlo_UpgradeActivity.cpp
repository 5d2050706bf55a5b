#include "qavlo_UpgradeActivity.h"

#include <atomic>

namespace qavlo
{
namespace
{
std::atomic<int> running { 0 };
} // namespace

bool isUpgradeRunning() { return running.load() > 0; }

ScopedUpgradeActivity::ScopedUpgradeActivity() { ++running; }
ScopedUpgradeActivity::~ScopedUpgradeActivity() { --running; }

const char* const quitRefusedMessage = "A firmware upgrade is running. Quit when it has finished.";
} // namespace qavlo
