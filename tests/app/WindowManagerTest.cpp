#include "AppProcess.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

// Where windows appear once a window manager frames them: openbox on the test's own display.
// A window manager reads a new window's placement when it maps it and tells the program about
// passing frame positions meanwhile, so placement faults show here and nowhere else.
using namespace apptest;

namespace
{
const juce::String editorTitle = "Tessel Velmo V1.18";

// Where a window's inside is on the screen, as the X server has it.
juce::Rectangle<int> screenArea (const juce::String& window)
{
    const auto info = run ({ "xwininfo", "-id", window });
    const auto field = [&] (const char* name) { return info.fromFirstOccurrenceOf (name, false, false).trim().getIntValue(); };
    return { field ("Absolute upper-left X:"), field ("Absolute upper-left Y:"), field ("Width:"), field ("Height:") };
}

// The same area on two looks in a row, a little apart: the window manager is done with it.
juce::Rectangle<int> settledArea (const juce::String& window)
{
    juce::Rectangle<int> last;
    waitFor ([&]
    {
        const auto now = screenArea (window);
        const bool same = now == last;
        last = now;
        juce::Thread::sleep (300);
        return same;
    }, 10000);
    return last;
}

struct WithWindowManager : ::testing::Test
{
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile();
    std::optional<ScopedEnvironmentVariable> tmpDir;
    juce::ChildProcess windowManager, editor;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE (run ({ "sh", "-c", "command -v openbox xwininfo xprop import" }).isNotEmpty())
            << "needs openbox, x11-utils and imagemagick (scripts/setup.sh installs them)";
        folder.createDirectory();
        tmpDir.emplace ("TMPDIR", folder.getFullPathName());
    }
    void TearDown() override
    {
        stop (editor);
        stop (windowManager);
        tmpDir.reset();
        folder.deleteRecursively();
    }

    static void stop (juce::ChildProcess& process)
    {
        if (process.isRunning())
            process.kill();
        process.waitForProcessToFinish (10000);
    }

    // A window manager that has only just started is when placement went wrong most often.
    // Until it is fully up, it may drop what a new window asks of it, so the test waits for
    // the command it runs once it is.
    bool startWindowManager()
    {
        stop (windowManager);
        const auto ready = folder.getNonexistentChildFile ("wm-ready", {});
        return windowManager.start ({ "openbox", "--sm-disable", "--startup", "touch " + ready.getFullPathName().quoted ('\'') },
                                    juce::ChildProcess::wantStdErr)
            && waitFor ([&] { return ready.existsAsFile(); }, 20000);
    }

    // Each editor has settings of its own, so one that was stopped never stands in its way.
    juce::String startEditor (int round)
    {
        stop (editor);
        ScopedEnvironmentVariable ownSettings ("VELMO_SETTINGS_ROOT", folder.getChildFile ("settings" + juce::String (round)).getFullPathName());
        if (! editor.start ({ juce::String (VELMO_APP_PATH), "--simulate", "Tessel 4" }, 0)
            || ! waitFor ([] { return windowsTitled (editorTitle).size() == 1; }))
            return {};
        const auto window = windowsTitled (editorTitle)[0];
        return waitFor ([&] { return screenArea (window).getWidth() == 979; }) ? window : juce::String();
    }
};
} // namespace

TEST_F (WithWindowManager, UpgradeWizardOpensCentredOverTheEditor)
{
    // The fault came and went with timing: each round starts afresh. One round by default keeps
    // the suite quick; VELMO_WM_ROUNDS=5 runs the five that once caught it.
    const int rounds = juce::jmax (1, juce::SystemStats::getEnvironmentVariable ("VELMO_WM_ROUNDS", "1").getIntValue());
    for (int round = 1; round <= rounds; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        ASSERT_TRUE (startWindowManager()) << "openbox did not start: " << windowManager.readAllProcessOutput();
        const auto editorWindow = startEditor (round);
        ASSERT_TRUE (editorWindow.isNotEmpty()) << "no editor window";
        const auto editorArea = settledArea (editorWindow);

        // "Firmware Upgrade", bottom left of the fixed 979 x 473 editor, then OK in the hub
        // warning; each tried again until it shows, as a click into a window that has only just
        // appeared under the pointer can be lost.
        ASSERT_TRUE (waitFor ([&]
        {
            if (windowsTitled ("Firmware Upgrade").size() == 1)
                return true;
            if (const auto warning = windowsTitled ("Firmware Upgrader about to start"); warning.size() == 1)
            {
                run ({ "xdotool", "windowactivate", "--sync", warning[0] });
                run ({ "xdotool", "key", "--window", warning[0], "Return" });
            }
            else
            {
                run ({ "xdotool", "mousemove", "0", "0" });
                run ({ "xdotool", "mousemove", "--window", editorWindow, "112", "441", "click", "1" });
            }
            juce::Thread::sleep (1000);
            return false;
        }, 30000)) << "no wizard";

        const auto wizard = windowsTitled ("Firmware Upgrade")[0];
        ASSERT_TRUE (waitFor ([&] { return screenArea (wizard).getWidth() == 514; }, 20000));
        const auto wizardArea = settledArea (wizard);
        EXPECT_EQ (wizardArea.getWidth(), 514);
        EXPECT_EQ (wizardArea.getHeight(), 491);
        // Its title bar is the window manager's, so the inside sits up to a title bar lower.
        EXPECT_NEAR (wizardArea.getCentreX(), editorArea.getCentreX(), 8) << wizardArea.toString() << " over " << editorArea.toString();
        EXPECT_NEAR (wizardArea.getCentreY(), editorArea.getCentreY(), 30) << wizardArea.toString() << " over " << editorArea.toString();

        const auto shot = juce::File (VELMO_BINARY_DIR).getChildFile ("screenshots/wizard-over-editor.png");
        shot.getParentDirectory().createDirectory();
        shot.deleteFile();
        run ({ "import", "-window", "root", shot.getFullPathName() });
        EXPECT_TRUE (shot.existsAsFile());
    }
}
