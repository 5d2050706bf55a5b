#include "AppProcess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

// The real application as a user starts it: one window, one instance, Escape quits and the
// settings are written on the way out. Runs under Xvfb (ctest starts this binary with xvfb-run).
using namespace apptest;

namespace
{
struct AppProcessTest : ::testing::Test
{
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile();
    std::optional<ScopedEnvironmentVariable> settingsRoot, runtimeDir;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        folder.createDirectory();
        // Each run gets its own settings and its own private folder for the hand-over.
        settingsRoot.emplace ("VELMO_SETTINGS_ROOT", folder.getChildFile ("settings").getFullPathName());
        ::mkdir (runtime().getFullPathName().toRawUTF8(), 0700);
        runtimeDir.emplace ("XDG_RUNTIME_DIR", runtime().getFullPathName());
    }
    void TearDown() override
    {
        runtimeDir.reset();
        settingsRoot.reset();
        folder.deleteRecursively();
    }

    juce::File settingsFile() const { return folder.getChildFile ("settings/QavloAudio/TSL/TSL.conf"); }
    juce::File runtime() const { return folder.getChildFile ("runtime"); }
};
} // namespace

TEST_F (AppProcessTest, EscapeQuitsAndWritesSettingsAndASecondLaunchLeavesOneWindow)
{
    const juce::String title = "Tessel Velmo V1.18";
    const juce::String app = VELMO_APP_PATH;

    // An editor with settings elsewhere (a user's, or another test run's) is no first instance.
    juce::ChildProcess elsewhere;
    {
        ScopedEnvironmentVariable otherSettings ("VELMO_SETTINGS_ROOT", folder.getChildFile ("elsewhere").getFullPathName());
        ASSERT_TRUE (elsewhere.start (juce::StringArray (app), 0));
    }
    ASSERT_TRUE (waitFor ([&] { return windowsTitled (title).size() == 1; })) << "no window titled " << title;
    const auto otherWindow = windowsTitled (title)[0];
    ASSERT_TRUE (waitUntilShown (otherWindow));
    const auto windowsBesides = [&] { auto w = windowsTitled (title); w.removeString (otherWindow); return w; };

    juce::ChildProcess first;
    ASSERT_TRUE (first.start (juce::StringArray (app), 0));
    ASSERT_TRUE (waitFor ([&] { return windowsBesides().size() == 1; })) << "no window of its own";
    const auto window = windowsBesides()[0];

    EXPECT_TRUE (waitUntilShown (window));
    EXPECT_FALSE (settingsFile().existsAsFile());

    // A second launch hands over and quits without a window of its own. (Arguments that are not
    // UTF-8 are refused before any hand-over: see StartOptionsTest.)
    juce::ChildProcess second;
    ASSERT_TRUE (second.start ({ app, "--simulate=Tessel 4" }, 0));
    EXPECT_TRUE (second.waitForProcessToFinish (20000));
    EXPECT_EQ (second.getExitCode(), 0u);
    EXPECT_EQ (windowsBesides().size(), 1);
    EXPECT_TRUE (first.isRunning());

    EXPECT_TRUE (quitWithEscape (first, window));
    EXPECT_TRUE (windowsBesides().isEmpty());
    ASSERT_TRUE (settingsFile().existsAsFile());
    EXPECT_GT (settingsFile().getSize(), 100);

    // The other editor saw nothing of all this.
    EXPECT_TRUE (elsewhere.isRunning());
    EXPECT_EQ (windowsTitled (title), juce::StringArray (otherWindow));
    elsewhere.kill();
    EXPECT_TRUE (elsewhere.waitForProcessToFinish (20000));
}

TEST_F (AppProcessTest, QuitsAtOnceWhenItsSettingsCannotBeWritten)
{
    // A plain file where the settings folder should be: nothing can be created under it.
    const auto blocked = folder.getChildFile ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("not a folder"));
    ScopedEnvironmentVariable blockedSettings ("VELMO_SETTINGS_ROOT", blocked.getFullPathName());

    const juce::String title = "Tessel Velmo V1.18";
    juce::ChildProcess app;
    ASSERT_TRUE (app.start (juce::StringArray (VELMO_APP_PATH), 0));
    ASSERT_TRUE (waitFor ([&] { return windowsTitled (title).size() == 1; })) << "no window titled " << title;
    ASSERT_TRUE (waitUntilShown (windowsTitled (title)[0]));
    EXPECT_TRUE (quitWithEscape (app, windowsTitled (title)[0]));
    EXPECT_EQ (app.getExitCode(), 0u);
    EXPECT_EQ (blocked.loadFileAsString(), "not a folder");
    // The rest of the way out was taken: the hand-over's lock and socket are gone with the instance.
    EXPECT_TRUE (runtime().getChildFile ("tessel-velmo").isDirectory());
    EXPECT_TRUE (runtime().getChildFile ("tessel-velmo").findChildFiles (juce::File::findFiles, false).isEmpty());
}

// A polite kill, and the terminal it was started from closing, quit an idle editor as its
// close button does: the settings are written on the way out.
TEST_F (AppProcessTest, SigtermAndAHangUpQuitAnIdleEditor)
{
    const juce::String title = "Tessel Velmo V1.18";
    for (auto signal : { "-TERM", "-HUP" })
    {
        settingsFile().deleteFile();
        const auto pidFile = folder.getChildFile ("editor.pid");
        juce::ChildProcess app;
        ASSERT_TRUE (app.start ({ "sh", "-c", "echo $$ > \"$0\"; exec \"$1\"", pidFile.getFullPathName(), VELMO_APP_PATH }, 0));
        ASSERT_TRUE (waitFor ([&] { return windowsTitled (title).size() == 1; })) << signal << ": no window titled " << title;
        ASSERT_TRUE (waitUntilShown (windowsTitled (title)[0])) << signal;

        run ({ "kill", signal, pidFile.loadFileAsString().trim() });
        EXPECT_TRUE (app.waitForProcessToFinish (60000)) << signal;
        EXPECT_TRUE (settingsFile().existsAsFile()) << signal << ": the editor did not quit in order";
        EXPECT_TRUE (windowsTitled (title).isEmpty()) << signal;
    }
}

// A script the simulated unit cannot play ends the start-up, naming the control, before any window.
TEST_F (AppProcessTest, RefusesAScriptNamingAControlTheKeyboardLacks)
{
    juce::ChildProcess app;
    ASSERT_TRUE (app.start (juce::StringArray { VELMO_APP_PATH, "--simulate", "Tessel 5", "--play", "Play;Plya" },
                            juce::ChildProcess::wantStdErr));
    const auto err = app.readAllProcessOutput();
    ASSERT_TRUE (app.waitForProcessToFinish (60000));
    EXPECT_EQ (app.getExitCode(), 2u);
    EXPECT_TRUE (err.contains ("Tessel Velmo: unknown control \"Plya\" in the script")) << err;
    EXPECT_TRUE (windowsTitled ("Tessel Velmo V1.18").isEmpty());
}

// The window is made once: a window that the start-up makes and then throws away, with the
// program's title, is one that a script or a test may find and then wait on in vain.
TEST_F (AppProcessTest, StartsWithOneWindowThatStays)
{
    // Every window made or destroyed on the display, as xev reports them, in a file. A change
    // of a root property shows when it listens. Xvfb starts afresh when its last client has
    // left, and a client that came just then may have been turned away: it is started again.
    const auto events = folder.getChildFile ("window-events.txt");
    juce::ChildProcess watcher;
    ASSERT_TRUE (waitFor ([&]
    {
        if (! watcher.isRunning()
            && ! watcher.start ({ "sh", "-c", "exec xev -root -event substructure -event property > \"$0\" 2>&1", events.getFullPathName() }, 0))
            return false;
        run ({ "xprop", "-root", "-f", "_VELMO_PROBE", "8s", "-set", "_VELMO_PROBE", "1" });
        return events.loadFileAsString().contains ("PropertyNotify");
    }, 30000)) << "xev did not start: " << events.loadFileAsString();

    const juce::String title = "Tessel Velmo V1.18";
    juce::ChildProcess app;
    ASSERT_TRUE (app.start (juce::StringArray { VELMO_APP_PATH, "--simulate", "Tessel 4" }, 0));
    ASSERT_TRUE (waitFor ([&] { return windowsTitled (title).size() == 1; })) << "no window titled " << title;
    const auto window = windowsTitled (title)[0];
    EXPECT_TRUE (waitUntilShown (window));
    const auto seen = events.loadFileAsString();
    EXPECT_TRUE (seen.contains ("CreateNotify")) << seen;
    EXPECT_FALSE (seen.contains ("DestroyNotify")) << seen;
    EXPECT_EQ (windowsTitled (title), juce::StringArray (window));

    EXPECT_TRUE (quitWithEscape (app, window));
    stopProcess (watcher);
}
