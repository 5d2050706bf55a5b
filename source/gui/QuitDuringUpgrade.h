#pragma once

// Quitting while a firmware upgrade runs would cut the flash short: once the application
// quits, every wait of the upload ends at once and the unit is left half-written. True when a
// quit must be refused now; the user is then told so in a box that waits for nobody, so the
// upgrade goes on undisturbed.
bool refuseQuitDuringUpgrade();
