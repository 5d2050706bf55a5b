#include "AppProcess.h"

#include <gtest/gtest.h>

// Quitting the editor while the desktop's file chooser (zenity) is open, under openbox: the
// chooser goes with it, and the editor quits at once with its usual exit code instead of
// waiting, frozen, for an answer from a chooser that nobody sees any more.
using namespace apptest;

namespace
{
const juce::String editorTitle = "Tessel Velmo V1.18";

struct ChooserQuit : ::testing::Test
{
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile();
    juce::File editorPid = folder.getChildFile ("editor.pid");
    std::optional<ScopedEnvironmentVariable> tmpDir, settings, desktopChoosers;
    juce::ChildProcess windowManager, editor;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE (run ({ "sh", "-c", "command -v zenity openbox xdotool" }).contains ("zenity"))
            << "needs zenity, openbox and xdotool (scripts/setup.sh installs them)";
        folder.createDirectory();
        tmpDir.emplace ("TMPDIR", folder.getFullPathName());
        settings.emplace ("VELMO_SETTINGS_ROOT", folder.getChildFile ("settings").getFullPathName());
        desktopChoosers.emplace ("VELMO_FILE_CHOOSER", nullptr);
        ASSERT_TRUE (startOpenbox (windowManager, folder)) << "openbox did not start";
    }
    void TearDown() override
    {
        stopProcess (editor);
        stopProcess (windowManager);
        desktopChoosers.reset();
        settings.reset();
        tmpDir.reset();
        folder.deleteRecursively();
    }

    juce::String startEditor()
    {
        const auto command = "echo $$ > " + editorPid.getFullPathName().quoted ('\'') + "; exec "
                           + juce::String (VELMO_APP_PATH).quoted ('\'');
        if (! editor.start ({ "sh", "-c", command }, 0) || ! waitFor ([] { return windowsTitled (editorTitle).size() == 1; }))
            return {};
        const auto window = windowsTitled (editorTitle)[0];
        return waitUntilShown (window) ? window : juce::String();
    }

    // Clicks Load File, again should a click into a window that has only just appeared be lost,
    // until the chooser shows; its window, or empty.
    static juce::String openLoadChooser (const juce::String& editorWindow)
    {
        const auto chooser = [] { return windowsTitled ("Load Mapping"); };
        waitFor ([&]
        {
            run ({ "xdotool", "mousemove", "--window", editorWindow, "696", "441", "click", "1" });
            return waitFor ([&] { return chooser().size() == 1; }, 20000);
        }, 120000);
        return chooser().size() == 1 ? chooser()[0] : juce::String();
    }
};
} // namespace

TEST_F (ChooserQuit, AQuitWhileTheDesktopChooserIsOpenEndsTheChooserAndQuitsAtOnce)
{
    // The terminal's requests to quit (Ctrl+C, kill) take the way the window's close button does.
    for (auto* signalName : { "TERM", "INT" })
    {
        SCOPED_TRACE (signalName);
        const auto editorWindow = startEditor();
        ASSERT_TRUE (editorWindow.isNotEmpty()) << "no editor window";
        const auto chooser = openLoadChooser (editorWindow);
        ASSERT_TRUE (chooser.isNotEmpty()) << "no chooser titled Load Mapping";
        const auto chooserPid = run ({ "xdotool", "getwindowpid", chooser });
        ASSERT_TRUE (chooserPid.containsOnly ("0123456789") && chooserPid.isNotEmpty()) << chooserPid;

        run ({ "kill", juce::String ("-") + signalName, editorPid.loadFileAsString().trim() });
        // Generous: a frozen editor would wait for the chooser for ever.
        ASSERT_TRUE (editor.waitForProcessToFinish (60000)) << "the editor did not quit";
        EXPECT_EQ (editor.getExitCode(), 0u);
        EXPECT_TRUE (waitFor ([&] { return windowsTitled ("Load Mapping").isEmpty(); }));
        EXPECT_TRUE (waitFor ([&] { return run ({ "sh", "-c", "kill -0 " + chooserPid + " 2>/dev/null && echo running" }).isEmpty(); }))
            << "the chooser outlived the editor";
    }
}
