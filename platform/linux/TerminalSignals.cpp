#include "TerminalSignals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// The handler may only do what is safe in a signal: write one byte into a pipe, which the
// message loop watches and answers on the message thread.
int signalPipe[2] { -1, -1 };

extern "C" void forwardSignalToMessageLoop (int signalNumber)
{
    const auto byte = (char) signalNumber;
    [[maybe_unused]] const auto written = ::write (signalPipe[1], &byte, 1);
}

void askToQuit (int fd)
{
    char bytes[16];
    while (::read (fd, bytes, sizeof (bytes)) > 0) {}
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
} // namespace

void routeTerminalSignalsToQuitRequests()
{
    if (signalPipe[0] >= 0 || ::pipe (signalPipe) != 0)
        return;
    for (auto fd : signalPipe)
    {
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);
        ::fcntl (fd, F_SETFD, FD_CLOEXEC);
    }
    juce::LinuxEventLoop::registerFdCallback (signalPipe[0], askToQuit);

    struct sigaction action {};
    action.sa_handler = forwardSignalToMessageLoop;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
    {
        // A signal the program was started to ignore (nohup, a background job) stays ignored.
        struct sigaction previous {};
        if (::sigaction (signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction (signalNumber, &action, nullptr);
    }

    // The editor's lines on standard output (a simulated unit's, warnings) are for whoever
    // reads them; a tee or pager that has gone must not take the editor, or a flash, with it.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);
    ::sigaction (SIGPIPE, &ignore, nullptr);
}
