#include "../FirmwareServerFixture.h"
#include "AppProcess.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

// Closing the editor's window while the wizard flashes a unit, as a person would from the
// window manager: once the editor quits, every wait of the upload ends at once and the unit is
// left half-written in upgrade mode. The editor, run with a simulated Tessel 4 under openbox,
// must refuse, finish the flash and quit afterwards.
using namespace apptest;

namespace
{
const juce::String editorTitle = "Tessel Velmo V1.18";

// Asks the window manager to close the window, as its title-bar button and Alt+F4 do
// (_NET_CLOSE_WINDOW, which openbox turns into WM_DELETE_WINDOW for the program).
bool askWindowManagerToClose (const juce::String& window)
{
    return run ({ "python3", VELMO_ASK_TO_CLOSE_SCRIPT, window }) == "sent";
}

// Where a window's inside is on the screen, as the X server has it.
juce::Rectangle<int> areaOf (const juce::String& window)
{
    const auto info = run ({ "xwininfo", "-id", window });
    const auto field = [&] (const char* name) { return info.fromFirstOccurrenceOf (name, false, false).trim().getIntValue(); };
    return { field ("Absolute upper-left X:"), field ("Absolute upper-left Y:"), field ("Width:"), field ("Height:") };
}

// The one window of that title once the X server shows it; empty if none came.
juce::String shownWindowTitled (const juce::String& title, int timeoutMs = 30000)
{
    juce::String found;
    waitFor ([&]
    {
        const auto windows = windowsTitled (title);
        found = windows.size() == 1 && run ({ "xwininfo", "-id", windows[0] }).contains ("IsViewable") ? windows[0] : juce::String();
        return found.isNotEmpty();
    }, timeoutMs);
    return found;
}

// Whether one pixel of a window has this colour ("#RRGGBB").
bool pixelIs (const juce::String& window, int x, int y, const juce::String& colour)
{
    return run ({ "import", "-window", window, "-crop", "1x1+" + juce::String (x) + "+" + juce::String (y), "-depth", "8", "txt:-" })
        .containsIgnoreCase (colour);
}

// The image a unit is flashed with, and the line a simulated unit prints once it has it: the
// image is flashed in whole blocks of 512 bytes, padded with zeros.
struct Image
{
    explicit Image (int size)
    {
        juce::Random random (size);
        for (int i = 0; i < size; ++i)
            bytes.push_back ((std::uint8_t) random.nextInt (256));
    }
    juce::String flashedLine() const
    {
        auto padded = bytes;
        padded.resize ((padded.size() + 511) / 512 * 512, 0);
        return "sim: flashed bytes=" + juce::String ((int) padded.size())
             + " sha256=" + juce::SHA256 (padded.data(), padded.size()).toHexString();
    }
    std::vector<std::uint8_t> bytes;
};

struct QuitDuringUpgrade : ::testing::Test
{
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile();
    juce::File editorOutput = folder.getChildFile ("editor.txt");
    juce::File editorPid = folder.getChildFile ("editor.pid");
    std::optional<ScopedEnvironmentVariable> tmpDir, settings;
    juce::ChildProcess windowManager, editor;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE (run ({ "sh", "-c", "command -v openbox xdotool import python3" }).isNotEmpty())
            << "needs openbox, xdotool, imagemagick and python3 (scripts/setup.sh installs them)";
        folder.createDirectory();
        tmpDir.emplace ("TMPDIR", folder.getFullPathName());
        settings.emplace ("VELMO_SETTINGS_ROOT", folder.getChildFile ("settings").getFullPathName());
    }
    void TearDown() override
    {
        stopProcess (editor);
        stopProcess (windowManager);
        settings.reset();
        tmpDir.reset();
        folder.deleteRecursively();
    }


    bool startWindowManager() { return startOpenbox (windowManager, folder); }

    // The editor with a simulated Tessel 4; what it prints goes to a file the test can read
    // while it runs.
    juce::String startEditor()
    {
        const auto command = "echo $$ > " + editorPid.getFullPathName().quoted ('\'') + "; exec "
                           + juce::String (VELMO_APP_PATH).quoted ('\'') + " --simulate 'Tessel 4' > "
                           + editorOutput.getFullPathName().quoted ('\'') + " 2>&1";
        if (! editor.start ({ "sh", "-c", command }, 0) || ! waitFor ([] { return windowsTitled (editorTitle).size() == 1; }))
            return {};
        const auto window = windowsTitled (editorTitle)[0];
        return waitUntilShown (window) ? window : juce::String();
    }

    juce::String output() const { return editorOutput.loadFileAsString(); }

    // Key A (automatic mode), then Connect: the wizard runs every step on its own, the image
    // from the server. True once step 1 has succeeded. A key or a click can be lost, and A
    // toggles, so A is pressed again only when the port chooser stays open, which it does only
    // outside automatic mode.
    static bool startAutomaticRun (const juce::String& wizard)
    {
        bool automatic = false;   // as far as the test knows
        return waitFor ([&]
        {
            if (windowsTitled ("Firmware Upgrade: Tessel 4").size() == 1)
                return true;
            run ({ "xdotool", "windowactivate", "--sync", wizard });
            if (! automatic)
            {
                run ({ "xdotool", "key", "a" });
                automatic = true;
            }
            run ({ "xdotool", "mousemove", "--window", wizard, "62", "102", "click", "1" });
            // What the click starts shows: the title once step 1 has succeeded, or the port chooser,
            // which automatic mode confirms at once and which otherwise waits for an answer.
            const auto started = [] { return windowsTitled ("Firmware Upgrade: Tessel 4").size() == 1; };
            const auto chooser = [] { return windowsTitled ("Choose Your Qavlo Device"); };
            if (! waitFor ([&] { return started() || chooser().size() == 1; }, 15000))
                return false;   // nothing happened: the click was lost
            if (waitFor ([&] { return started() || chooser().isEmpty(); }, 10000))
                return started();
            // The chooser waits for an answer: the key was lost. Cancel it and start again.
            run ({ "xdotool", "windowactivate", "--sync", chooser()[0] });
            run ({ "xdotool", "key", "Escape" });
            automatic = false;
            return false;
        }, 120000);
    }

    // Clicks the wizard's Connect until what it opens shows.
    static bool clickConnectUntil (const juce::String& wizard, std::function<bool()> shown)
    {
        return waitFor ([&]
        {
            run ({ "xdotool", "windowactivate", "--sync", wizard });
            run ({ "xdotool", "mousemove", "--window", wizard, "62", "102", "click", "1" });
            return waitFor (shown, 10000);
        }, 60000);
    }
};
} // namespace

TEST_F (QuitDuringUpgrade, ClosingTheEditorMidFlashWaitsForTheFlash)
{
    ASSERT_TRUE (startWindowManager()) << "openbox did not start: " << windowManager.readAllProcessOutput();
    firmwaretest::FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    const Image image (16 * 1024 + 100);
    server.addImage ("images/t4_200.bin", image.bytes);
    server.addList ("firmware.xml", { { "102", "Tessel 4", "2.00", "images/t4_200.bin" } });

    const auto editorWindow = startEditor();
    ASSERT_TRUE (editorWindow.isNotEmpty()) << "no editor window";
    const auto wizard = openWizardFrom (editorWindow);
    ASSERT_TRUE (wizard.isNotEmpty()) << "no wizard";

    ASSERT_TRUE (startAutomaticRun (wizard)) << "the automatic run did not start";

    // About half the upload: the bar, which covers the upload from 80 % to 100 %, past 88 %.
    // It spans x = 40 to 474 in the wizard, and is filled in sky blue.
    const auto barAt88 = 40 + (int) (0.88 * 434);
    ASSERT_TRUE (waitFor ([&] { return pixelIs (wizard, barAt88, 48, "#87CEEB"); }, 120000))
        << "the upload did not get halfway; the editor said:\n" << output();
    ASSERT_FALSE (output().contains ("sim: flashed")) << "the upload was over before the close";

    ASSERT_TRUE (askWindowManagerToClose (editorWindow));
    // The refusal shows, in a box of its own that nobody has to answer, centred over the
    // editor's window.
    const auto refusal = shownWindowTitled ("Tessel Velmo");
    EXPECT_TRUE (refusal.isNotEmpty());
    if (refusal.isNotEmpty())
    {
        // Where the box comes to rest: a loaded machine can show it before it is in place.
        const auto boxArea = settledArea ([&] { return areaOf (refusal); }), editorArea = areaOf (editorWindow);
        EXPECT_NEAR (boxArea.getCentreX(), editorArea.getCentreX(), 8) << boxArea.toString() << " over " << editorArea.toString();
        EXPECT_NEAR (boxArea.getCentreY(), editorArea.getCentreY(), 30) << boxArea.toString() << " over " << editorArea.toString();
    }
    screenshot ("quit-refused-during-flash.png");
    // Ctrl+C in the terminal the editor was started from, and that terminal closing, are
    // requests to quit like the others. A reader of its output that has gone ends nothing.
    for (auto signal : { "-INT", "-HUP", "-PIPE" })
        run ({ "kill", signal, editorPid.loadFileAsString().trim() });

    ASSERT_TRUE (waitFor ([&] { return output().contains ("sim: flashed"); }, 120000)) << output();
    EXPECT_TRUE (output().contains (image.flashedLine())) << output();
    EXPECT_TRUE (editor.isRunning());
    // The refusal does not outlive the flash it speaks of.
    EXPECT_TRUE (waitFor ([] { return windowsTitled ("Tessel Velmo").isEmpty(); }, 30000));

    // Once the run is over and its last pauses too, a close quits. Until then it is refused
    // again, so it is asked for until it works.
    EXPECT_TRUE (waitFor ([&]
    {
        askWindowManagerToClose (editorWindow);
        return editor.waitForProcessToFinish (3000);
    }, 60000)) << "the editor did not quit";
    EXPECT_EQ (editor.getExitCode(), 0u);
}

// A box that only waits for the user holds no quit up; the wizard ends with it, and the editor
// quits cleanly. With the unit erased and waiting, the editor asks first, over its own window,
// and does as it is told.
TEST_F (QuitDuringUpgrade, ClosingTheEditorWhileABoxWaitsFollowsTheUnit)
{
    ASSERT_TRUE (startWindowManager()) << "openbox did not start: " << windowManager.readAllProcessOutput();
    const ScopedEnvironmentVariable noServer ("QAVLO_FIRMWARE_URL", "http://127.0.0.1:1/");

    struct Case
    {
        const char* what;
        bool erase;           // automatic mode up to the box saying the server cannot be reached
        juce::String waiting; // the box that waits when the editor is closed
    };
    const Case cases[] { { "port chooser, unit untouched", false, "Choose Your Qavlo Device" },
                         { "server box, unit erased", true, "Firmware Upgrade" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto editorWindow = startEditor();
        ASSERT_TRUE (editorWindow.isNotEmpty()) << "no editor window";
        const auto wizard = openWizardFrom (editorWindow);
        ASSERT_TRUE (wizard.isNotEmpty()) << "no wizard";
        // The wizard is titled "Firmware Upgrade" too until step 1 has succeeded.
        if (c.erase)
            ASSERT_TRUE (startAutomaticRun (wizard) && shownWindowTitled (c.waiting).isNotEmpty())
                << "no \"" << c.waiting << "\" box; the editor said:\n" << output();
        else
            ASSERT_TRUE (clickConnectUntil (wizard, [&] { return shownWindowTitled (c.waiting, 1000).isNotEmpty(); }))
                << "no \"" << c.waiting << "\" box; the editor said:\n" << output();

        ASSERT_TRUE (askWindowManagerToClose (editorWindow));
        if (c.erase)
        {
            const auto question = shownWindowTitled ("Tessel Velmo");
            ASSERT_TRUE (question.isNotEmpty()) << "no question";
            const auto questionArea = settledArea ([&] { return areaOf (question); }), editorArea = areaOf (editorWindow);
            EXPECT_NEAR (questionArea.getCentreX(), editorArea.getCentreX(), 8) << questionArea.toString() << " over " << editorArea.toString();
            EXPECT_NEAR (questionArea.getCentreY(), editorArea.getCentreY(), 30) << questionArea.toString() << " over " << editorArea.toString();
            screenshot ("quit-asked-while-erased.png");
            // Stay, by the button's key; again until the box has gone, as a key sent while it
            // takes the focus can be lost.
            EXPECT_TRUE (waitFor ([&]
            {
                run ({ "xdotool", "windowactivate", "--sync", question });
                run ({ "xdotool", "key", "s" });
                return waitFor ([] { return windowsTitled ("Tessel Velmo").isEmpty(); }, 3000);
            }, 30000)) << "the box stayed; the editor said:\n" << output();
            EXPECT_FALSE (editor.waitForProcessToFinish (1000)) << "Stay quit";

            // Asked again, Quit, with the mouse: the button left of the middle at the bottom.
            ASSERT_TRUE (askWindowManagerToClose (editorWindow));
            const auto box = shownWindowTitled ("Tessel Velmo");
            ASSERT_TRUE (box.isNotEmpty()) << "no question the second time";
            // Clicked again until the editor ends: on a loaded machine the box can still be
            // moving into place, or the first press can go to the window manager, as it maps.
            EXPECT_TRUE (waitFor ([&]
            {
                const auto boxArea = areaOf (box);
                run ({ "xdotool", "mousemove", "0", "0" });
                run ({ "xdotool", "mousemove", "--window", box, juce::String (boxArea.getWidth() / 2 - 44),
                       juce::String (boxArea.getHeight() - 42), "click", "1" });
                return editor.waitForProcessToFinish (3000);
            }, 30000)) << "Quit did not quit; the editor said:\n" << output();
        }
        EXPECT_TRUE (editor.waitForProcessToFinish (30000)) << "the editor did not quit";
        EXPECT_EQ (editor.getExitCode(), 0u) << output();
        EXPECT_FALSE (output().contains ("ERROR")) << output();
        stopProcess (editor);
    }
}
