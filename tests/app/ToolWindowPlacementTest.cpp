#include "AppProcess.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

// The monitor and Verify in the real application, framed by openbox, at the desktop scales
// people use: each opens beside the editor and on the screen. The editor at 150 % and 200 % is
// larger than the suite's screen, so each case has an X server of its own, of a common size.
using namespace apptest;

namespace
{
const juce::String editorTitle = "Tessel Velmo V1.18";

// An X server of the test's own; stopped (and its files removed by itself) at the end.
struct OwnScreen
{
    juce::ChildProcess server;
    juce::File displayFile, pidFile;
    juce::String display;

    bool start (const juce::File& folder, juce::Point<int> size)
    {
        displayFile = folder.getNonexistentChildFile ("display", {});
        pidFile = folder.getNonexistentChildFile ("xvfb-pid", {});
        const auto screen = juce::String (size.x) + "x" + juce::String (size.y) + "x24";
        if (! server.start ({ "/bin/sh", "-c", "Xvfb -displayfd 3 -screen 0 \"$2\" -nolisten tcp 3>\"$0\" 2>/dev/null & echo $! >\"$1\"; wait",
                              displayFile.getFullPathName(), pidFile.getFullPathName(), screen },
                            0))
            return false;
        waitFor ([&] { return displayFile.loadFileAsString().trim().isNotEmpty(); }, 20000);
        display = ":" + displayFile.loadFileAsString().trim();
        return display.length() > 1;
    }

    ~OwnScreen()
    {
        // Asked to end, the server removes its socket and lock file.
        if (const auto pid = pidFile.loadFileAsString().trim(); pid.isNotEmpty())
            run ({ "kill", pid });
        server.waitForProcessToFinish (10000);
    }
};

juce::Rectangle<int> insideOf (const juce::String& window)
{
    const auto info = run ({ "xwininfo", "-id", window });
    const auto field = [&] (const char* name) { return info.fromFirstOccurrenceOf (name, false, false).trim().getIntValue(); };
    return { field ("Absolute upper-left X:"), field ("Absolute upper-left Y:"), field ("Width:"), field ("Height:") };
}

// The window with the window manager's frame around it: _NET_FRAME_EXTENTS is left, right,
// top, bottom.
juce::Rectangle<int> framedArea (const juce::String& window)
{
    juce::StringArray extents;
    extents.addTokens (run ({ "xprop", "-id", window, "_NET_FRAME_EXTENTS" }).fromFirstOccurrenceOf ("=", false, false), ",", {});
    extents.trim();
    const auto inside = insideOf (window);
    if (extents.size() != 4)
        return inside;
    return inside.withTrimmedLeft (-extents[0].getIntValue()).withTrimmedRight (-extents[1].getIntValue())
                 .withTrimmedTop (-extents[2].getIntValue()).withTrimmedBottom (-extents[3].getIntValue());
}

juce::Rectangle<int> settled (const juce::String& window)
{
    return settledArea ([&] { return framedArea (window); });
}

// Waits until one window has the title, doing `action` again every few seconds until then (a
// key or click sent to a window that is still taking the focus can be lost).
juce::String openedBy (const juce::String& title, const std::function<void()>& action)
{
    waitFor ([&]
    {
        action();
        return waitFor ([&] { return windowsTitled (title).size() == 1; }, 5000);
    }, 60000);
    const auto windows = windowsTitled (title);
    return windows.size() == 1 ? windows[0] : juce::String();
}

struct ToolWindowPlacement : ::testing::Test
{
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile();

    void SetUp() override
    {
        ASSERT_TRUE (run ({ "sh", "-c", "command -v Xvfb openbox xdotool xprop xwininfo" }).isNotEmpty())
            << "needs Xvfb, openbox, xdotool and x11-utils (scripts/setup.sh installs them)";
        folder.createDirectory();
    }
    void TearDown() override { folder.deleteRecursively(); }
};
} // namespace

TEST_F (ToolWindowPlacement, MonitorAndVerifyOpenBesideTheEditorAtEveryScale)
{
    struct Case
    {
        const char* scale;
        juce::Point<int> screen;
        bool verifyBeside; // Verify's smallest size fits beside the editor on this screen
    };
    // 150 % on a 1920 x 1080 screen leaves 124 units under the editor: the monitor is shortened
    // to fit there, Verify covers as little of the editor as it can.
    const Case cases[] = { { "1", { 1280, 1024 }, true }, { "1.5", { 1920, 1080 }, false }, { "2", { 3840, 2160 }, true } };
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("scale ") + c.scale);
        const juce::Rectangle<int> screenArea ({}, c.screen);
        OwnScreen screen;
        ASSERT_TRUE (screen.start (folder, c.screen)) << "no X server";
        ScopedEnvironmentVariable display ("DISPLAY", screen.display);
        ScopedEnvironmentVariable settings ("VELMO_SETTINGS_ROOT", folder.getChildFile ("settings" + juce::String (++round)).getFullPathName());
        ScopedEnvironmentVariable tmpDir ("TMPDIR", folder.getFullPathName());
        juce::ChildProcess windowManager, editor;
        ASSERT_TRUE (startOpenbox (windowManager, folder)) << "openbox did not start";
        ASSERT_TRUE (editor.start ({ VELMO_APP_PATH, "--scale", c.scale, "--simulate", "Tessel 4" }, 0));
        ASSERT_TRUE (waitFor ([] { return windowsTitled (editorTitle).size() == 1; }));
        const auto editorWindow = windowsTitled (editorTitle)[0];
        const auto scale = juce::String (c.scale).getDoubleValue();
        ASSERT_TRUE (waitFor ([&] { return insideOf (editorWindow).getWidth() == juce::roundToInt (979 * scale); }));
        const auto editorArea = settled (editorWindow);

        const auto monitor = openedBy ("Keyboard Monitor", [&]
        {
            run ({ "xdotool", "windowactivate", "--sync", editorWindow });
            run ({ "xdotool", "key", "--window", editorWindow, "m" });
        });
        ASSERT_TRUE (monitor.isNotEmpty()) << "no monitor";
        const auto monitorArea = settled (monitor);
        EXPECT_TRUE (screenArea.contains (monitorArea)) << monitorArea.toString();
        EXPECT_FALSE (monitorArea.intersects (editorArea)) << monitorArea.toString() << " and the editor at " << editorArea.toString();

        // Verify, in the command row left of the middle.
        const auto verify = openedBy ("Verify", [&]
        {
            run ({ "xdotool", "mousemove", "0", "0" });
            run ({ "xdotool", "mousemove", "--window", editorWindow, juce::String (juce::roundToInt (377 * scale)),
                   juce::String (juce::roundToInt (441 * scale)), "click", "1" });
        });
        ASSERT_TRUE (verify.isNotEmpty()) << "no Verify window";
        const auto verifyArea = settled (verify);
        EXPECT_TRUE (screenArea.contains (verifyArea)) << verifyArea.toString();
        if (c.verifyBeside)
        {
            EXPECT_FALSE (verifyArea.intersects (editorArea)) << verifyArea.toString() << " and the editor at " << editorArea.toString();
        }
        screenshot ("tool-windows-at-scale-" + juce::String (c.scale) + ".png");

        stopProcess (editor);
        stopProcess (windowManager);
    }
}
