#include "../AnotherAccount.h"
#include "../PrivateHistory.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>

namespace
{
qavlo::UpgradeRecord someUpload()
{
    qavlo::UpgradeRecord r;
    r.time = juce::Time::getCurrentTime();
    r.productName = "Tessel 4";
    r.productId = 102;
    r.port = "Tessel 4 MIDI 1";
    r.source = "/fw/tessel4_v2.bin";
    r.bytes = 1000;
    r.sha256 = juce::String::repeatedString ("0", 64);
    return r;
}
} // namespace

// The lock lives beside the history, not in a folder every account shares. One that another
// program holds is waited for a moment and then said, and the line is written all the same.
TEST (UpgradeHistoryLock, LivesBesideTheHistoryAndAHeldOneIsReportedWhileTheLineIsStillWritten)
{
    PrivateHistory history;
    const auto lock = history.file().getSiblingFile ("upgrade-history.lock");
    {
        qavlo::UpgradeHistoryEntry free (someUpload());
        ASSERT_TRUE (free.begin().wasOk());
        ASSERT_TRUE (free.finish ("Your firmware has been upgraded!").wasOk());
    }
    ASSERT_TRUE (lock.existsAsFile()) << "no lock beside " << history.file().getFullPathName();

    // Held by another account's program, which made the lock file its own.
    ASSERT_TRUE (AnotherAccount::canRun()) << "the tests run as root, to act as another account";
    ASSERT_EQ (::chown (lock.getFullPathName().toRawUTF8(), AnotherAccount::nobody, AnotherAccount::nobody), 0);
    const auto path = lock.getFullPathName().toStdString();
    AnotherAccount holder ([&path]
    {
        const int fd = ::open (path.c_str(), O_RDWR);
        return fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
    });
    ASSERT_EQ (holder.result(), 1);

    qavlo::UpgradeHistoryEntry held (someUpload());
    const auto begun = held.begin();
    const auto withoutLock = "The upgrade history was written without its lock: The lock " + lock.getFullPathName()
                           + " is held by another program";
    EXPECT_EQ (begun.getErrorMessage(), withoutLock);
    ASSERT_EQ (history.records().size(), 2u);
    EXPECT_EQ (history.records()[1].outcome, qavlo::interruptedOutcome);

    EXPECT_EQ (held.finish ("Your firmware has been upgraded!").getErrorMessage(), withoutLock);
    ASSERT_EQ (history.records().size(), 2u);
    EXPECT_EQ (history.records()[1].outcome, "Your firmware has been upgraded!");
}
