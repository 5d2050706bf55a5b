#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A process of another account (nobody, as tests run as root) that tries what it is given and
// keeps whatever that made (open files, locks, sockets) until the test lets it go.
class AnotherAccount
{
public:
    static constexpr uid_t nobody = 65534;

    static bool canRun() { return ::geteuid() == 0; }

    // action runs in the child once it is nobody and returns a number from 0 to 127 for the test;
    // as a child of a program with threads, it may only make async-signal-safe calls.
    template <typename Action>
    explicit AnotherAccount (Action action)
    {
        int toChild[2], fromChild[2];
        if (::pipe (toChild) != 0 || ::pipe (fromChild) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close (toChild[1]);
            ::close (fromChild[0]);
            unsigned char r = 255;
            if (::setgroups (0, nullptr) == 0 && ::setgid (nobody) == 0 && ::setuid (nobody) == 0)
                r = (unsigned char) action();
            [[maybe_unused]] auto written = ::write (fromChild[1], &r, 1);
            char ignored;
            [[maybe_unused]] auto read = ::read (toChild[0], &ignored, 1);   // until the test lets go
            ::_exit (0);
        }
        ::close (toChild[0]);
        ::close (fromChild[1]);
        release = toChild[1];
        unsigned char r = 255;
        if (pid > 0 && ::read (fromChild[0], &r, 1) == 1)
            outcome = r;
        ::close (fromChild[0]);
    }

    ~AnotherAccount()
    {
        if (release >= 0)
            ::close (release);
        if (pid > 0)
            ::waitpid (pid, nullptr, 0);
    }

    // What the action returned; 255 when the child could not become nobody.
    int result() const { return outcome; }

private:
    pid_t pid = -1;
    int release = -1;
    int outcome = 255;
};
