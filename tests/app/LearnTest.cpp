#include "AppProcess.h"

#include <gtest/gtest.h>

// Learn in the real application: the L key turns it on, the simulated unit plays a control
// once the editor listens, and the editor selects that control. With a window manager, so the
// screenshot shows the windows as a user sees them.
using namespace apptest;

namespace
{
const juce::String editorTitle = "Tessel Velmo V1.18";
const juce::String monitorTitle = "Keyboard Monitor";

struct LearnApp : ::testing::Test
{
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile();
    std::optional<ScopedEnvironmentVariable> settingsRoot, tmpDir, reportSelections;
    juce::ChildProcess windowManager, editor;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE (run ({ "sh", "-c", "command -v xdotool && command -v openbox" }).isNotEmpty()) << "needs xdotool and openbox";
        folder.createDirectory();
        settingsRoot.emplace ("VELMO_SETTINGS_ROOT", folder.getChildFile ("settings").getFullPathName());
        tmpDir.emplace ("TMPDIR", folder.getFullPathName());
        reportSelections.emplace ("VELMO_REPORT_SELECTIONS", "1");
        ASSERT_TRUE (startOpenbox (windowManager, folder));
    }
    void TearDown() override
    {
        stopProcess (editor);
        stopProcess (windowManager);
        reportSelections.reset();
        tmpDir.reset();
        settingsRoot.reset();
        folder.deleteRecursively();
    }

    juce::File errors() const { return folder.getChildFile ("editor-stderr.txt"); }
    bool reported (const juce::String& line) const { return errors().loadFileAsString().contains (line); }
};
} // namespace

TEST_F (LearnApp, TouchingAControlWithLearnOnSelectsIt)
{
    // Standard error into a file, read while the editor runs. The values come after "=", as
    // velmo takes them too.
    ASSERT_TRUE (editor.start ({ "/bin/sh", "-c", "exec \"$0\" --simulate=\"Tessel 4\" --play=\"$1\" 2>\"$2\"",
                                 juce::String (VELMO_APP_PATH), "Play;Mod=100;key 60;Mod=90", errors().getFullPathName() },
                               0));
    ASSERT_TRUE (waitFor ([] { return windowsTitled (editorTitle).size() == 1; }));
    const auto window = windowsTitled (editorTitle)[0];
    ASSERT_TRUE (waitUntilShown (window));

    // Nothing is listened to, so nothing is played and nothing selected, until learn is on.
    EXPECT_FALSE (reported ("selected"));

    // L turns learn on; pressed again only while the editor has not said so, as a key sent
    // while the window is still taking the focus can be lost.
    ASSERT_TRUE (waitFor ([&]
    {
        run ({ "xdotool", "windowactivate", "--sync", window });
        run ({ "xdotool", "key", "--window", window, "l" });
        return waitFor ([&] { return reported ("learn on"); }, 5000);
    }, 60000)) << errors().loadFileAsString();

    // Played in order: Play (with the keys, which share its note) selects Play, the wheel
    // selects Mod, a key selects the keys, and the wheel again selects Mod.
    EXPECT_TRUE (waitFor ([&] { return reported ("selected Keys (control 31)\nTessel Velmo: selected Mod (control 35)"); }))
        << errors().loadFileAsString();
    EXPECT_TRUE (reported ("selected Play (control 6)\nTessel Velmo: selected Mod (control 35)")) << errors().loadFileAsString();

    // The monitor (M) shows what learn heard, each message with the controls that send it.
    ASSERT_TRUE (waitFor ([&]
    {
        run ({ "xdotool", "windowactivate", "--sync", window });
        run ({ "xdotool", "key", "--window", window, "m" });
        return waitFor ([] { return windowsTitled (monitorTitle).size() == 1; }, 5000);
    }, 60000));
    run ({ "xdotool", "windowactivate", "--sync", window });
    screenshot ("learn-and-monitor.png");

    EXPECT_TRUE (quitWithEscape (editor, window));
}
