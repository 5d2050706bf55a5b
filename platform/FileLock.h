#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

// An exclusive lock on a file, between programs and between two holders in one program, for as
// long as the object lives. The lock file lives beside what it guards, in a folder of the
// account's own, so that another account can neither share nor hold it.
class FileLock
{
public:
    // Tries for up to timeoutMs (0: once) to lock the file, made (readable by the account only)
    // when missing. A symbolic link in its place is never followed.
    FileLock (const juce::File& lockFile, int timeoutMs);
    ~FileLock();

    bool isHeld() const { return handle != notHeld; }
    // Why the lock is not held, as a sentence naming the file; empty when it is held.
    const juce::String& getProblem() const { return problem; }

private:
    // The open file that holds the lock: a descriptor on Linux, a handle on Windows.
    static constexpr std::intptr_t notHeld = -1;
    std::intptr_t handle = notHeld;
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE (FileLock)
};
