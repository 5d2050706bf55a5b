#include "qavlo_UpgradeHistory.h"

#include "FileLock.h"
#include "Utf8Text.h"
#include "PrivateFolder.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cstdio>

namespace qavlo
{
namespace
{
constexpr int fieldCount = 9;

// A field may hold anything but the separators: a port name with a tab or a line break in it
// must not split or end its line.
juce::String fieldText (const juce::String& text)
{
    juce::String clean;
    for (auto c : text)
        clean += (c < 0x20 || c == 0x7F) ? juce::juce_wchar (' ') : c;
    return clean.trim();
}

juce::String lineFor (const UpgradeRecord& r)
{
    const juce::StringArray fields { r.timeText(), fieldText (r.productName), juce::String (r.productId), fieldText (r.port),
                                     fieldText (r.source), fieldText (r.version), juce::String (r.bytes),
                                     fieldText (r.sha256), fieldText (r.outcome) };
    return fields.joinIntoString ("\t");
}

juce::StringArray splitFields (const juce::String& line)
{
    juce::StringArray fields;
    int start = 0;
    for (int tab; (tab = line.indexOfChar (start, '\t')) >= 0; start = tab + 1)
        fields.add (line.substring (start, tab));
    fields.add (line.substring (start));
    return fields;
}

bool isWholeNumber (const juce::String& text) { return text.isNotEmpty() && text.length() <= 12 && text.containsOnly ("0123456789"); }

// Only the exact form the history writes counts: "2026-12-13T04:05:06Z".
bool isUtcTime (const juce::String& text)
{
    return text.length() == 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':'
        && text[16] == ':' && text[19] == 'Z'
        && text.removeCharacters ("-T:Z").containsOnly ("0123456789")
        && juce::Time::fromISO8601 (text).toMilliseconds() != 0;
}

bool parseLine (const juce::String& line, UpgradeRecord& r)
{
    const auto f = splitFields (line);
    if (f.size() != fieldCount || ! isUtcTime (f[0]) || f[1].isEmpty() || ! isWholeNumber (f[2]) || ! isWholeNumber (f[6])
        || f[7].length() != 64 || ! f[7].containsOnly ("0123456789abcdef") || f[8].isEmpty())
        return false;
    r.time = juce::Time::fromISO8601 (f[0]);
    r.productName = f[1];
    r.productId = f[2].getIntValue();
    r.port = f[3];
    r.source = f[4];
    r.version = f[5];
    r.bytes = f[6].getLargeIntValue();
    r.sha256 = f[7];
    r.outcome = f[8];
    return true;
}

// False when the file is there but cannot be read: writing over it would lose the history.
bool readLines (const juce::File& file, juce::StringArray& lines)
{
    lines.clear();
    if (! file.exists())
        return true;
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return false;
    lines.addLines (utf8text::toString (static_cast<const char*> (bytes.getData()), bytes.getSize()));
    // A file that ends with a line break has no empty last line.
    if (! lines.isEmpty() && lines[lines.size() - 1].isEmpty())
        lines.remove (lines.size() - 1);
    return true;
}

juce::Result writeFailure (const juce::File& file)
{
    return juce::Result::fail ("The upgrade history could not be written to " + file.getFullPathName());
}

// Replaces the whole file, or leaves it as it was.
juce::Result writeLines (const juce::File& file, const juce::StringArray& lines)
{
    if (! file.getParentDirectory().createDirectory())
        return writeFailure (file);
    juce::TemporaryFile temp (file);
    if (! temp.getFile().replaceWithText (lines.joinIntoString ("\n") + "\n", false, false, "\n")
        || ! temp.overwriteTargetFileWithTemporary())
        return writeFailure (file);
    return juce::Result::ok();
}

// Two programs upgrading two units at once must not lose each other's lines. The lock lives
// beside the history, where only the account reaches it. A lock that cannot be had within a
// few seconds is said, and the line written all the same: a history never holds an upgrade up.
class HistoryLock
{
public:
    explicit HistoryLock (const juce::File& history)
        : folderMade (history.getParentDirectory().createDirectory()),
          lock (history.getSiblingFile (history.getFileNameWithoutExtension() + ".lock"), 3000)
    {
    }

    // What a successful write says when it had to go ahead without the lock.
    juce::Result outcomeOf (const juce::Result& written) const
    {
        if (written.failed() || lock.isHeld())
            return written;
        return juce::Result::fail ("The upgrade history was written without its lock: " + lock.getProblem());
    }

private:
    bool folderMade;   // before the lock, which lives in the same folder
    FileLock lock;
};
} // namespace

juce::String UpgradeRecord::timeText() const
{
    // Worked out here rather than by gmtime: Windows' refuses times before 1970 and after 3000,
    // which a history may hold, and would leave the field empty. The calendar is the proleptic
    // Gregorian one gmtime uses, and the year is written as strftime's %Y writes it, unpadded.
    const auto milliseconds = time.toMilliseconds();
    const auto seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    const auto secondOfDay = ((seconds % 86400) + 86400) % 86400;
    const auto days = (seconds - secondOfDay) / 86400;

    // Days since 1970-01-01 to a date, in 400-year eras that begin on 1 March.
    const auto shifted = days + 719468;
    const auto era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const auto dayOfEra = shifted - era * 146097;
    const auto yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const auto dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const auto monthFromMarch = (5 * dayOfYear + 2) / 153;
    const auto day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const auto month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const auto year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    char text[48];
    std::snprintf (text, sizeof (text), "%lld-%02d-%02dT%02d:%02d:%02dZ", (long long) year, (int) month, (int) day,
                   (int) (secondOfDay / 3600), (int) (secondOfDay / 60 % 60), (int) (secondOfDay % 60));
    return text;
}

juce::File upgradeHistoryFile()
{
    auto base = privatefolder::stateHome();
    const auto root = utf8text::environmentVariable ("VELMO_SETTINGS_ROOT");
    if (root.isNotEmpty() && juce::File::isAbsolutePath (root))
        base = juce::File (root);
    return base.getChildFile ("tessel-velmo").getChildFile ("upgrade-history.tsv");
}

UpgradeHistoryContents readUpgradeHistory (const juce::File& file)
{
    UpgradeHistoryContents contents;
    juce::StringArray lines;
    contents.readable = readLines (file, lines);
    for (int i = 0; i < lines.size(); ++i)
    {
        UpgradeRecord r;
        if (parseLine (lines[i], r))
            contents.records.push_back (r);
        else
            contents.damagedLines.add (i + 1);
    }
    return contents;
}

UpgradeHistoryEntry::UpgradeHistoryEntry (UpgradeRecord r, juce::File f) : record (std::move (r)), file (std::move (f)) {}

juce::Result UpgradeHistoryEntry::begin()
{
    record.outcome = interruptedOutcome;
    writtenLine = lineFor (record);
    const HistoryLock lock (file);
    juce::StringArray lines;
    if (! readLines (file, lines))
        return writeFailure (file);
    lines.add (writtenLine);
    const auto written = writeLines (file, lines);
    lineWritten = written.wasOk();
    return lock.outcomeOf (written);
}

juce::Result UpgradeHistoryEntry::finish (const juce::String& outcome)
{
    // Where begin() wrote nothing there is nothing to finish, and begin() has said why.
    if (! lineWritten)
        return juce::Result::ok();
    record.outcome = outcome.isNotEmpty() ? outcome : juce::String (interruptedOutcome);
    const auto finished = lineFor (record);
    const HistoryLock lock (file);
    juce::StringArray lines;
    if (! readLines (file, lines))
        return writeFailure (file);
    // The newest line that is ours; when it is gone (the file was removed meanwhile) the
    // finished line goes at the end.
    int index = writtenLine.isEmpty() ? -1 : lines.size() - 1;
    while (index >= 0 && lines[index] != writtenLine)
        --index;
    if (index >= 0)
        lines.set (index, finished);
    else
        lines.add (finished);
    writtenLine = finished;
    return lock.outcomeOf (writeLines (file, lines));
}

juce::String sha256Hex (const void* data, size_t size) { return juce::SHA256 (data, size).toHexString(); }
} // namespace qavlo
