#pragma once

// Whether a firmware upgrade is under way in this process. Quitting then would cut the flash
// short and leave the unit half-written in upgrade mode, so the application asks before it
// quits. Any thread may ask.
namespace qavlo
{
bool isUpgradeRunning();

// Marks an upgrade as running for as long as it lives; marks nest.
class ScopedUpgradeActivity
{
public:
    ScopedUpgradeActivity();
    ~ScopedUpgradeActivity();
    ScopedUpgradeActivity (const ScopedUpgradeActivity&) = delete;
    ScopedUpgradeActivity& operator= (const ScopedUpgradeActivity&) = delete;
};

// What the user is told when a quit is refused because an upgrade is running.
extern const char* const quitRefusedMessage;
} // namespace qavlo
