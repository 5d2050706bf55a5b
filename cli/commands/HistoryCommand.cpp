/*
 * Prints the recorded firmware uploads as a table. showHistory reads the history file and fails
 * only when the file cannot be read at all. Each damaged line is reported on standard error and
 * skipped. An empty history gets a one-line message instead of a table. Otherwise a header row and
 * one row per record go to printTable, which lines up the columns.
 */
#include "CommandSupport.h"
#include "qavlo_UpgradeHistory.h"
#include "PrivateFolder.h"

#include <ostream>
#include <vector>

namespace cli
{
namespace
{
// Columns padded to their widest cell, two blanks apart; the last one is not padded.
void printTable (const std::vector<juce::StringArray>& rows, std::ostream& out)
{
    // widths grows to the longest row seen, so a row with fewer cells still works; cells of
    // lengths 4 and 19 in column 0 give that column width 19.
    std::vector<int> widths;
    for (auto& row : rows)
        for (int c = 0; c < row.size(); ++c)
        {
            widths.resize (juce::jmax (widths.size(), (size_t) c + 1));
            widths[(size_t) c] = juce::jmax (widths[(size_t) c], row[c].length());
        }
    for (auto& row : rows)
    {
        juce::String line;
        for (int c = 0; c < row.size(); ++c)
            line << (c + 1 < row.size() ? row[c].paddedRight (' ', widths[(size_t) c] + 2) : row[c]);
        out << line.trimEnd() << "\n";
    }
    out << std::flush;
}

int showHistory (const Options&, Streams& s)
{
    const auto file = qavlo::upgradeHistoryFile();
    const auto history = qavlo::readUpgradeHistory (file);
    if (! history.readable)
        return fail (s, "cannot read the upgrade history", file.getFullPathName(), "the file cannot be read");
    for (auto line : history.damagedLines)
        s.err << "velmo: line " << line << " of " << file.getFullPathName() << " is damaged; skipped" << std::endl;
    if (history.records.empty())
    {
        s.out << "No firmware upgrade recorded yet (" << file.getFullPathName() << ")" << std::endl;
        return 0;
    }

    std::vector<juce::StringArray> rows { { "TIME", "PRODUCT", "PORT", "SOURCE", "VERSION", "BYTES", "SHA-256", "OUTCOME" } };
    for (auto& r : history.records)
        rows.push_back ({ r.timeText(), r.productName + " (" + juce::String (r.productId) + ")", r.port, r.source,
                          r.version.isNotEmpty() ? r.version : "-", juce::String (r.bytes), r.sha256, r.outcome });
    printTable (rows, s.out);
    return 0;
}
} // namespace

Command makeHistoryCommand()
{
    return { "history", "velmo history",
             "list every firmware upload so far, newest last (kept in " + privatefolder::programStateFolderName() + ")",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, {}, false, showHistory);
             } };
}
} // namespace cli
