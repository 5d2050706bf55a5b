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

juce::Rectangle<int> settledArea (const juce::String& window)
{
    return apptest::settledArea ([&] { return screenArea (window); }, 10000);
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
        stopProcess (editor);
        stopProcess (windowManager);
        tmpDir.reset();
        folder.deleteRecursively();
    }

    bool startWindowManager() { return startOpenbox (windowManager, folder); }

    // Each editor has settings of its own, so one that was stopped never stands in its way.
    juce::String startEditor (int round)
    {
        stopProcess (editor);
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

        const auto wizard = openWizardFrom (editorWindow);
        ASSERT_TRUE (wizard.isNotEmpty()) << "no wizard";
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

namespace
{
// The window a window claims to belong to (WM_TRANSIENT_FOR), in xdotool's decimal form;
// empty when it names none.
juce::String transientFor (const juce::String& window)
{
    const auto value = run ({ "xprop", "-id", window, "WM_TRANSIENT_FOR" }).fromFirstOccurrenceOf ("#", false, false).trim();
    return value.startsWith ("0x") ? juce::String (value.substring (2).getHexValue64()) : juce::String();
}

// Whether the window manager stacks the window above the other one.
bool isAbove (const juce::String& window, const juce::String& other)
{
    juce::StringArray stack;   // bottom first
    stack.addTokens (run ({ "xprop", "-root", "_NET_CLIENT_LIST_STACKING" }).fromFirstOccurrenceOf ("#", false, false), ",", {});
    stack.trim();
    const auto indexOf = [&] (const juce::String& w) { return stack.indexOf ("0x" + juce::String::toHexString (w.getLargeIntValue())); };
    return indexOf (window) > indexOf (other) && indexOf (other) >= 0;
}

// Waits until exactly one window has the title (a regular expression) and returns it.
juce::String theWindowTitled (const juce::String& title, std::function<void()> untilThenDo = nullptr)
{
    juce::String found;
    waitFor ([&]
    {
        const auto windows = windowsTitled (title);
        if (windows.size() == 1)
            found = windows[0];
        else if (untilThenDo != nullptr)
        {
            // What it does shows within a few seconds, or is done again.
            untilThenDo();
            waitFor ([&] { return windowsTitled (title).size() == 1; }, 5000);
        }
        return found.isNotEmpty();
    }, 30000);
    return found;
}

void clickAt (const juce::String& window, int x, int y)
{
    run ({ "xdotool", "mousemove", "--window", window, juce::String (x), juce::String (y), "click", "1" });
}

void typeInto (const juce::String& window, const juce::String& key)
{
    run ({ "xdotool", "windowactivate", "--sync", window });
    run ({ "xdotool", "key", key });
}
} // namespace

// Every dialog names the window it belongs to and stays above it, whatever the person clicks:
// the hub warning over the editor, the wizard over the editor, the About box and the port
// chooser over the wizard. F1 opens one About box, and Escape reaches the chooser.
TEST_F (WithWindowManager, DialogsStayAboveTheWindowTheyBelongTo)
{
    ASSERT_TRUE (startWindowManager()) << "openbox did not start: " << windowManager.readAllProcessOutput();
    const auto editorWindow = startEditor (1);
    ASSERT_TRUE (editorWindow.isNotEmpty()) << "no editor window";
    settledArea (editorWindow);

    // "Firmware Upgrade", bottom left of the editor (a click into a window that has only just
    // appeared can be lost, so it is tried again until the warning shows).
    const auto warning = theWindowTitled ("Firmware Upgrader about to start", [&]
    {
        run ({ "xdotool", "mousemove", "0", "0" });
        clickAt (editorWindow, 112, 441);
    });
    ASSERT_TRUE (warning.isNotEmpty()) << "no hub warning";
    EXPECT_EQ (transientFor (warning), editorWindow);
    EXPECT_TRUE (waitFor ([&] { return isAbove (warning, editorWindow); }, 10000));

    const auto wizard = theWindowTitled ("Firmware Upgrade", [&]
    {
        if (windowsTitled ("Firmware Upgrader about to start").size() == 1)
            typeInto (warning, "Return");
    });
    ASSERT_TRUE (wizard.isNotEmpty()) << "no wizard";
    ASSERT_TRUE (waitFor ([&] { return screenArea (wizard).getWidth() == 514; }, 20000));
    settledArea (wizard);
    EXPECT_EQ (transientFor (wizard), editorWindow);

    // A click on the part of the editor that the wizard leaves free does not bury the wizard.
    clickAt (editorWindow, 40, 200);
    EXPECT_TRUE (waitFor ([&] { return isAbove (wizard, editorWindow); }, 10000));

    // F1: one About box, over the wizard.
    const juce::String aboutTitle (".*Qavlo Firmware Upgrader.*");   // its title spans lines
    typeInto (wizard, "F1");
    const auto about = theWindowTitled (aboutTitle);
    ASSERT_TRUE (about.isNotEmpty()) << "no About box";
    EXPECT_TRUE (waitFor ([&] { return transientFor (about) == wizard; }, 10000)) << transientFor (about);
    EXPECT_TRUE (waitFor ([&] { return isAbove (about, wizard) && isAbove (wizard, editorWindow); }, 10000));
    EXPECT_EQ (windowsTitled (aboutTitle).size(), 1);
    screenshot ("about-over-wizard.png");
    // Return closes the one box; a second one, however late it came, would stay.
    typeInto (about, "Return");
    ASSERT_TRUE (waitFor ([&] { return windowsTitled (aboutTitle).isEmpty(); }, 10000)) << "a second About box";

    // Connect: the port chooser, over the wizard, also after a click on the wizard's background.
    const auto chooser = theWindowTitled ("Choose Your Qavlo Device", [&]
    {
        clickAt (wizard, 17 + 45, 92 + 10);
    });
    ASSERT_TRUE (chooser.isNotEmpty()) << "no port chooser";
    EXPECT_EQ (transientFor (chooser), wizard);
    clickAt (wizard, 6, 480);
    EXPECT_TRUE (waitFor ([&] { return isAbove (chooser, wizard) && isAbove (wizard, editorWindow); }, 10000));
    screenshot ("chooser-over-wizard.png");

    // Escape goes to the chooser, which closes.
    run ({ "xdotool", "key", "Escape" });
    EXPECT_TRUE (waitFor ([&] { return windowsTitled ("Choose Your Qavlo Device").isEmpty(); }, 10000));
}
