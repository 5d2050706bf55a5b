// Upgrade wizard and upgrade-mode discovery.
