#include "FileLock.h"

#include "WindowsHeaders.h"

FileLock::FileLock (const juce::File& lockFile, int timeoutMs)
{
    const auto path = lockFile.getFullPathName();
    // The handle is not inherited by programs started from here. FILE_FLAG_OPEN_REPARSE_POINT
    // opens a symbolic link itself, which is then refused, instead of what it leads to. The
    // file takes the private folder's access rules.
    const auto file = CreateFileW (windowsplatform::widePath (lockFile).c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        problem = "The lock " + path + " could not be opened: " + windowsplatform::errorText (GetLastError());
        return;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileInformationByHandle (file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    {
        problem = "The lock " + path + " could not be opened: it is a symbolic link";
        CloseHandle (file);
        return;
    }
    // The lock belongs to this handle, so it also holds between two holders in one program.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    for (;;)
    {
        OVERLAPPED whole {};
        if (LockFileEx (file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
        {
            handle = reinterpret_cast<std::intptr_t> (file);
            return;
        }
        const auto error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
        {
            problem = "The lock " + path + " could not be taken: " + windowsplatform::errorText (error);
            break;
        }
        if (juce::Time::getMillisecondCounter() >= end)
        {
            problem = "The lock " + path + " is held by another program";
            break;
        }
        juce::Thread::sleep (20);
    }
    CloseHandle (file);
}

FileLock::~FileLock()
{
    if (handle != notHeld)
        CloseHandle (reinterpret_cast<HANDLE> (handle));   // which releases the lock
}
