// velmo upgrade, run as a program of its own, losing its terminal or the reader of its output
// in the middle of the flash, as `velmo upgrade ... 2>&1 | tee log` does when tee is ended, or
// a closed terminal or a dropped SSH session does with SIGHUP. The flash must go on to the end
// and the history must say it succeeded.
#include "../PrivateHistory.h"
#include "../UpgradeTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace upgradetest;

namespace
{
// velmo's standard error goes into a pipe the test reads; its standard output into the same
// pipe, as with 2>&1, or into a file.
class VelmoProcess
{
public:
    VelmoProcess (const juce::StringArray& args, bool outputIntoThePipe, const juce::File& outputFile)
    {
        int fds[2];
        if (::pipe2 (fds, O_CLOEXEC) != 0)
            return;
        reader = fds[0];

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, fds[1], STDERR_FILENO);
        if (outputIntoThePipe)
            posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
        else
            posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outputFile.getFullPathName().toRawUTF8(),
                                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // velmo starts as from a shell, whatever the test program was started with.
        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        sigset_t defaults, none;
        sigemptyset (&defaults);
        for (auto s : { SIGHUP, SIGINT, SIGPIPE, SIGTERM })
            sigaddset (&defaults, s);
        sigemptyset (&none);
        posix_spawnattr_setsigdefault (&attributes, &defaults);
        posix_spawnattr_setsigmask (&attributes, &none);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

        std::vector<std::string> words { VELMO_CLI_PATH };
        for (auto& a : args)
            words.push_back (a.toStdString());
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back (w.data());
        argv.push_back (nullptr);
        if (posix_spawn (&pid, VELMO_CLI_PATH, &actions, &attributes, argv.data(), environ) != 0)
            pid = -1;
        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
        ::close (fds[1]);
    }

    ~VelmoProcess()
    {
        closeReader();
        if (pid > 0 && ! finished)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool started() const { return pid > 0 && reader >= 0; }

    // Reads the pipe until what it gave contains `text`, or until it ends.
    bool readUntil (const juce::String& text)
    {
        while (! read.contains (text))
            if (! readSome())
                return false;
        return true;
    }

    void readToTheEnd()
    {
        while (readSome()) {}
    }

    void closeReader()
    {
        if (reader >= 0)
            ::close (reader);
        reader = -1;
    }

    void signal (int number) { ::kill (pid, number); }

    // How the program ended, as a shell tells it: the exit code, or 128 plus the signal.
    int waitForExit()
    {
        int status = 0;
        while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
        finished = true;
        return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }

    juce::String read;

private:
    bool readSome()
    {
        char bytes[4096];
        ssize_t n;
        while ((n = ::read (reader, bytes, sizeof (bytes))) < 0 && errno == EINTR) {}
        if (n <= 0)
            return false;
        read += juce::String::fromUTF8 (bytes, (int) n);
        return true;
    }

    pid_t pid = -1;
    int reader = -1;
    bool finished = false;
};
} // namespace

TEST (VelmoUpgradeOutputLoss, TheFlashOutlivesAClosedPipeAndAHangUp)
{
    struct Case
    {
        const char* what;
        bool outputIntoThePipe, readerGoes;
        int signal;
    };
    const Case cases[] {
        { "standard error into a pipe whose reader has gone", false, true, 0 },
        { "both outputs into a pipe whose reader has gone (2>&1 | tee)", true, true, 0 },
        { "a hang-up", false, false, SIGHUP },
        { "a closed terminal: a hang-up, and the reader gone", true, true, SIGHUP },
    };
    // Sixteen blocks take a few seconds to write, time enough for what the test does.
    FirmwareFile image (16 * 512 + 100, "tessel4_v2.bin");
    for (auto& c : cases)
    {
        PrivateHistory history;
        const auto output = history.folder.getChildFile ("velmo-out.txt");
        VelmoProcess velmo ({ "upgrade", image.file.getFullPathName(), "--simulate", "Tessel 4" }, c.outputIntoThePipe, output);
        ASSERT_TRUE (velmo.started()) << c.what;

        // The writes have begun: the unit's flash is erased.
        ASSERT_TRUE (velmo.readUntil ("Installing...")) << c.what << ": " << velmo.read;
        if (c.signal != 0)
            velmo.signal (c.signal);
        if (c.readerGoes)
            velmo.closeReader();
        else
            velmo.readToTheEnd();

        EXPECT_EQ (velmo.waitForExit(), 0) << c.what << ": " << velmo.read;
        const auto records = history.records();
        ASSERT_EQ (records.size(), 1u) << c.what;
        EXPECT_EQ (records[0].outcome, juce::String ("Your firmware has been upgraded!")) << c.what;
        if (! c.outputIntoThePipe)
        {
            EXPECT_EQ (output.loadFileAsString(), "Your firmware has been upgraded!\n" + flashedLineFor (image.bytes) + "\n") << c.what;
        }
        if (! c.readerGoes)
        {
            EXPECT_TRUE (velmo.read.trimEnd().endsWith ("100%")) << c.what << ": " << velmo.read;
        }
    }
}
