#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qavlo
{
// One firmware upload as the history keeps it.
struct UpgradeRecord
{
    juce::Time time;              // when the upload began
    juce::String productName;
    int productId = 0;
    juce::String port;            // the unit's port
    juce::String source;          // the server address the image came from, or its local path
    juce::String version;         // empty when not known
    juce::int64 bytes = 0;        // the image's size
    juce::String sha256;          // the image's digest, 64 lower-case hex digits
    juce::String outcome;         // the result text, or interruptedOutcome

    // The time as the history writes it: ISO 8601 in UTC, to the second.
    juce::String timeText() const;
};

// What a line says until its upload has ended: a process killed mid-flash leaves it so.
inline constexpr const char* interruptedOutcome = "interrupted";

// The upgrade history: one line per upload, tab-separated, oldest first, in
// $XDG_STATE_HOME/tessel-velmo/upgrade-history.tsv (by default ~/.local/state/...). When
// VELMO_SETTINGS_ROOT names an absolute folder it takes the state folder's place, so that
// tests never touch the real history.
//   time  product name  product id  port  source  version  bytes  sha256  outcome
juce::File upgradeHistoryFile();

struct UpgradeHistoryContents
{
    std::vector<UpgradeRecord> records;   // oldest first
    juce::Array<int> damagedLines;        // line numbers, from 1, of lines that were skipped
    bool readable = true;                 // false when the file is there but cannot be read
};
// A missing file is an empty history.
UpgradeHistoryContents readUpgradeHistory (const juce::File& = upgradeHistoryFile());

// One upload's line: begun before the unit's flash is touched, with the outcome
// "interrupted", and finished with the real outcome once the upload has ended. Each write
// replaces the whole file at once, so the history is never left half-written. A history that
// cannot be written must never stop an upgrade: both calls only report it. The same goes for
// its lock (upgrade-history.lock beside the file): one that another program holds for more than
// a few seconds is reported, and the line is written all the same. finish() after a begin()
// that wrote nothing does nothing.
class UpgradeHistoryEntry
{
public:
    explicit UpgradeHistoryEntry (UpgradeRecord, juce::File = upgradeHistoryFile());

    juce::Result begin();
    juce::Result finish (const juce::String& outcome);

    const juce::File& getFile() const { return file; }

private:
    UpgradeRecord record;
    juce::File file;
    juce::String writtenLine;   // the line begin() wrote, which finish() replaces
    bool lineWritten = false;
};

// The SHA-256 of a block of bytes, as 64 lower-case hex digits.
juce::String sha256Hex (const void* data, size_t size);
} // namespace qavlo
