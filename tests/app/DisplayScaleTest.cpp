#include "AppProcess.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

// The editor on a HiDPI desktop: its window keeps its size in units and takes the desktop's
// scale in physical pixels, as the X server counts them.
using namespace apptest;

namespace
{
const juce::String editorTitle = "Tessel Velmo V1.18";

juce::String text (juce::Rectangle<int> size)
{
    return juce::String (size.getWidth()) + "x" + juce::String (size.getHeight());
}

// The window's size and the limits a window manager would hold it to, in physical pixels, as
// the X server has them: "1958x946, limits 1958x946 to 1958x946".
juce::String physicalSize (const juce::String& window)
{
    const auto info = run ({ "xwininfo", "-id", window });
    const auto field = [&] (const char* name) { return info.fromFirstOccurrenceOf (name, false, false).trim().getIntValue(); };
    const auto hints = run ({ "xprop", "-id", window, "WM_NORMAL_HINTS" });
    const auto limit = [&] (const char* name)
    { return hints.fromFirstOccurrenceOf (name, false, false).upToFirstOccurrenceOf ("\n", false, false).trim().replace (" by ", "x"); };
    return text ({ field ("Width:"), field ("Height:") }) + ", limits " + limit ("program specified minimum size:") + " to "
         + limit ("program specified maximum size:");
}

juce::String fixedAt (juce::Rectangle<int> size)
{
    return text (size) + ", limits " + text (size) + " to " + text (size);
}

struct DisplayScale : ::testing::Test
{
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile();
    juce::ChildProcess editor, keeper;
    std::optional<ScopedEnvironmentVariable> noGdkScale, noSetting;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE (run ({ "sh", "-c", "command -v xprop xwininfo xdotool import" }).isNotEmpty())
            << "needs x11-utils, xdotool and imagemagick (scripts/setup.sh installs them)";
        folder.createDirectory();
        noGdkScale.emplace ("GDK_SCALE", nullptr);
        noSetting.emplace ("VELMO_SCALE", nullptr);
        // Xvfb forgets the root window's properties whenever its last client leaves; a client
        // that stays keeps the resource database set below between the editors.
        ASSERT_TRUE (keeper.start ({ "xprop", "-root", "-spy", "_VELMO_TEST_KEEPS_THE_DISPLAY" }, 0));
        ASSERT_TRUE (waitFor ([] { return run ({ "xprop", "-root", "-f", "_VELMO_PROBE", "8s", "-set", "_VELMO_PROBE", "1" }).isEmpty()
                                          && run ({ "xprop", "-root", "_VELMO_PROBE" }).contains ("\"1\""); }, 20000));
    }
    void TearDown() override
    {
        stopProcess (editor);
        setXResources ({});
        stopProcess (keeper);
        noGdkScale.reset();
        noSetting.reset();
        folder.deleteRecursively();
    }

    // The X resource database, as xrdb would leave it; empty removes it.
    static void setXResources (const juce::String& resources)
    {
        if (resources.isEmpty())
            run ({ "xprop", "-root", "-remove", "RESOURCE_MANAGER" });
        else
            run ({ "xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", resources });
    }

    // Starts the editor with the arguments, each time with settings of its own, and waits until
    // its window is fixed at the expected physical size; what it has then. The window is looked
    // up on each try, and an editor that ended says how, with what it printed.
    juce::String editorSize (const juce::StringArray& arguments, juce::Rectangle<int> expected, int round)
    {
        stopProcess (editor);
        waitFor ([] { return windowsTitled (editorTitle).isEmpty(); }, 20000);
        ScopedEnvironmentVariable ownSettings ("VELMO_SETTINGS_ROOT", folder.getChildFile ("settings" + juce::String (round)).getFullPathName());
        juce::StringArray command { VELMO_APP_PATH, "--simulate", "Tessel 4" };
        command.addArray (arguments);
        if (! editor.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return "not started";
        juce::String seen = "no window";
        waitFor ([&]
        {
            if (! editor.isRunning())
                return true;
            const auto windows = windowsTitled (editorTitle);
            seen = windows.size() == 1 ? physicalSize (windows[0]) : juce::String (windows.size()) + " windows";
            return seen == fixedAt (expected);
        }, 60000);
        if (! editor.isRunning())
            return "the editor ended with exit code " + juce::String (editor.getExitCode()) + ":\n" + editor.readAllProcessOutput();
        return seen;
    }
};
} // namespace

TEST_F (DisplayScale, TheWindowTakesTheDesktopsScaleAndTheUsersOverride)
{
    const juce::Rectangle<int> base (979, 473);
    ASSERT_EQ (editorSize ({}, base, 0), fixedAt (base)) << "the editor at 100 %";
    // (JUCE rounds halves to even: 1.5 x 979 is 1468.)
    const auto scaled = [&] (double factor) { return juce::Rectangle<int> (juce::roundToInt (base.getWidth() * factor), juce::roundToInt (base.getHeight() * factor)); };

    struct Case
    {
        const char* what;
        const char* xResources;
        const char* gdkScale;
        juce::StringArray arguments;
        double factor;
        const char* screenshot;
    };
    const Case cases[] = {
        { "Xft.dpi 192", "Xft.antialias:\t1\nXft.dpi:\t192\n", nullptr, {}, 2.0, "editor-scale-200.png" },
        { "Xft.dpi 144", "Xft.dpi:\t144\n", nullptr, {}, 1.5, "editor-scale-150.png" },
        { "GDK_SCALE=2", "", "2", {}, 2.0, nullptr },
        { "--scale 1 over Xft.dpi 192", "Xft.dpi:\t192\n", nullptr, { "--scale", "1" }, 1.0, nullptr },
    };
    int round = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setXResources (c.xResources);
        ScopedEnvironmentVariable gdkScale ("GDK_SCALE", c.gdkScale);
        EXPECT_EQ (editorSize (c.arguments, scaled (c.factor), round++), fixedAt (scaled (c.factor)));
        if (c.screenshot != nullptr)
            screenshot (c.screenshot);
        stopProcess (editor);
    }
}

TEST_F (DisplayScale, HelpNamesTheScaleOptionAndOpensNoWindow)
{
    juce::ChildProcess help;
    ASSERT_TRUE (help.start ({ VELMO_APP_PATH, "--help" }));
    const auto text = help.readAllProcessOutput();
    ASSERT_TRUE (help.waitForProcessToFinish (20000));
    EXPECT_EQ (help.getExitCode(), 0u);
    EXPECT_TRUE (text.contains ("--scale FACTOR")) << text;
    EXPECT_TRUE (windowsTitled (editorTitle).isEmpty());
}
