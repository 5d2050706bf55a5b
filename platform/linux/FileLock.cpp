/*
 * Takes an exclusive flock on a lock file, creating it if missing, and retries every 20 ms until
 * the timeout. On failure it stores a message in problem and closes the descriptor; on success
 * handle keeps it, and the destructor's close releases the lock.
 */
#include "FileLock.h"

#include "Utf8Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock (const juce::File& lockFile, int timeoutMs)
{
    const auto path = lockFile.getFullPathName();
    // With O_NOFOLLOW, a lock path that is a symbolic link fails to open instead of locking the
    // link's target.
    const int fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        problem = "The lock " + path + " could not be opened: " + utf8text::toString (std::strerror (errno));
        return;
    }
    // flock, not fcntl: its lock belongs to this open file, so it also holds within one program.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            handle = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
        {
            problem = "The lock " + path + " could not be taken: " + utf8text::toString (std::strerror (errno));
            break;
        }
        if (juce::Time::getMillisecondCounter() >= end)
        {
            problem = "The lock " + path + " is held by another program";
            break;
        }
        juce::Thread::sleep (20);
    }
    ::close (fd);
}

FileLock::~FileLock()
{
    if (handle != notHeld)
        ::close ((int) handle);   // which releases the lock
}
