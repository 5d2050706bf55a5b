#include "WatchedProcess.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct WatchedProcess::Impl final : private juce::Timer
{
    ~Impl() override { stop(); }

    bool start (const juce::StringArray& arguments, Finished callback)
    {
        if (pid > 0 || arguments.isEmpty())
            return false;
        int pipeEnds[2];
        if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
            return false;
        const int nullDevice = ::open ("/dev/null", O_RDWR | O_CLOEXEC);

        // Everything the child needs is made before the fork: between fork and exec a program
        // with threads may only call what is safe in a signal handler.
        std::vector<std::string> texts;
        for (auto& a : arguments)
            texts.push_back (a.toStdString());
        std::vector<char*> argv;
        for (auto& t : texts)
            argv.push_back (t.data());
        argv.push_back (nullptr);
        const auto parent = ::getpid();
        const int lastDescriptor = (int) juce::jlimit (3L, 65535L, ::sysconf (_SC_OPEN_MAX));

        const auto child = ::fork();
        if (child == 0)
        {
            // A chooser left behind by an editor that was killed would answer nobody.
            ::prctl (PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit (127);
            ::dup2 (pipeEnds[1], STDOUT_FILENO);
            if (nullDevice >= 0)
            {
                ::dup2 (nullDevice, STDIN_FILENO);
                ::dup2 (nullDevice, STDERR_FILENO);
            }
            // Nothing of ours goes along: not our sockets, nor the signals we hold back.
           #if defined (SYS_close_range)
            if (::syscall (SYS_close_range, 3U, ~0U, 0U) != 0)
           #endif
                for (int fd = 3; fd <= lastDescriptor; ++fd)
                    ::close (fd);
            sigset_t none;
            sigemptyset (&none);
            ::sigprocmask (SIG_SETMASK, &none, nullptr);
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            for (auto signalNumber : { SIGPIPE, SIGHUP, SIGINT, SIGTERM })
                ::sigaction (signalNumber, &byDefault, nullptr);
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }

        ::close (pipeEnds[1]);
        if (nullDevice >= 0)
            ::close (nullDevice);
        if (child < 0)
        {
            ::close (pipeEnds[0]);
            return false;
        }
        pid = child;
        output = pipeEnds[0];
        whenFinished = std::move (callback);
        ::fcntl (output, F_SETFL, ::fcntl (output, F_GETFL) | O_NONBLOCK);
        juce::LinuxEventLoop::registerFdCallback (output, [this] (int) { readOutput(); }, POLLIN);
        return true;
    }

    void stop()
    {
        stopTimer();
        closeOutput();
        if (pid <= 0)
            return;
        // A chooser has nothing to save: a moment to go of its own accord, then it is ended.
        ::kill (pid, SIGTERM);
        for (int i = 0; i < 100 && ! reaped(); ++i)
            juce::Thread::sleep (10);
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
            pid = 0;
        }
    }

    int pid = 0;

private:
    int output = -1;
    int exitCode = -1;
    juce::MemoryOutputStream bytes;
    Finished whenFinished;

    void readOutput()
    {
        char chunk[4096];
        for (;;)
        {
            const auto got = ::read (output, chunk, sizeof (chunk));
            if (got > 0)
                bytes.write (chunk, (size_t) got);
            else if (got < 0 && errno == EINTR)
                continue;
            else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            else
                break;   // the end: the program has closed its output, or it cannot be read
        }
        closeOutput();
        // The program closes its output as it exits, and is gone a moment later.
        if (! reaped())
            startTimer (10);
        else
            finish();
    }

    void timerCallback() override
    {
        if (reaped())
        {
            stopTimer();
            finish();
        }
    }

    bool reaped()
    {
        int status = 0;
        const auto r = ::waitpid (pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR))
            return false;
        exitCode = r == pid && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        pid = 0;
        return true;
    }

    void finish()
    {
        if (auto callback = std::exchange (whenFinished, nullptr))
            callback (exitCode, bytes.toUTF8());
    }

    void closeOutput()
    {
        if (output < 0)
            return;
        juce::LinuxEventLoop::unregisterFdCallback (output);
        ::close (output);
        output = -1;
    }
};

WatchedProcess::WatchedProcess() : impl (std::make_unique<Impl>()) {}
WatchedProcess::~WatchedProcess() = default;

bool WatchedProcess::start (const juce::StringArray& arguments, Finished whenFinished)
{
    return impl->start (arguments, std::move (whenFinished));
}

int WatchedProcess::processId() const { return impl->pid; }

void WatchedProcess::stop() { impl->stop(); }
