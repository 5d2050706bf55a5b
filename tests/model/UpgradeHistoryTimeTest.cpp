#include "qavlo_UpgradeHistory.h"

#include <gtest/gtest.h>

// The history's times, as it writes them, on every system alike: Windows' own gmtime knows
// nothing before 1970 or after 3000, and a history line can carry any time its format takes.
TEST (UpgradeHistoryTime, WritesEveryTimeTheFormatTakesAsUtc)
{
    struct Case
    {
        const char* read;
        const char* written;
    };
    const Case cases[] = {
        { "2026-12-13T04:05:06Z", "2026-12-13T04:05:06Z" },
        { "1970-01-01T00:00:01Z", "1970-01-01T00:00:01Z" },
        { "1969-12-31T23:59:59Z", "1969-12-31T23:59:59Z" },   // the second before the epoch
        { "1900-03-01T00:00:00Z", "1900-03-01T00:00:00Z" },   // after a 28-day February
        { "1600-02-29T12:00:00Z", "1600-02-29T12:00:00Z" },   // a leap day of a 400th year
        { "2038-01-19T03:14:08Z", "2038-01-19T03:14:08Z" },   // past 32-bit seconds
        { "3001-01-01T00:00:00Z", "3001-01-01T00:00:00Z" },
        { "9999-12-31T23:59:59Z", "9999-12-31T23:59:59Z" },
        { "0999-12-31T23:59:59Z", "999-12-31T23:59:59Z" },    // the year as strftime's %Y: unpadded
        { "0005-03-01T01:02:03Z", "5-03-01T01:02:03Z" },
    };
    for (const auto& c : cases)
    {
        qavlo::UpgradeRecord record;
        record.time = juce::Time::fromISO8601 (c.read);
        EXPECT_EQ (record.timeText(), juce::String (c.written)) << c.read;
    }

    // Part of a second before the epoch belongs to the second before it.
    qavlo::UpgradeRecord record;
    record.time = juce::Time ((juce::int64) -1);
    EXPECT_EQ (record.timeText(), "1969-12-31T23:59:59Z");
}
