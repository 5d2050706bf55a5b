#include "AppProcess.h"
#include "../model/EntityBomb.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

// The maps of one run come back in the next: edited through the real window, quit with Escape,
// started again. Runs under Xvfb without a window manager, as AppProcessTest does.
using namespace apptest;

namespace
{
const juce::String editorTitle = "Tessel Velmo V1.18";
const juce::String noteTitle = "Tessel Velmo"; // the information box

// Where things are in the editor, which fills the window: centres of the views and selectors.
const juce::Point<int> sustainPedal { 719, 299 }, forwardButton { 122, 112 };
const juce::Point<int> modeSelector { 145, 399 }, channelSelector { 470, 399 }, modelSelector { 878, 27 };

void clickAt (const juce::String& window, juce::Point<int> p)
{
    run ({ "xdotool", "mousemove", "--window", window, juce::String (p.x), juce::String (p.y), "click", "1" });
}

juce::StringArray popupMenus() { return windowsTitled ("menu"); }

// Opens a selector's list and takes the item that many places below the chosen one; first
// clicks the view of a control when one is given. Without a window manager a click made while
// the window is still taking the focus can be lost: the list not showing up means try again.
bool chooseBelow (const juce::String& window, juce::Point<int> selector, int places,
                  std::optional<juce::Point<int>> view = std::nullopt)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (view)
        {
            // A click made while the window is still taking the focus can be lost. Selecting a
            // view again keeps it selected, so a second click costs nothing.
            run ({ "xdotool", "windowfocus", "--sync", window });
            waitFor ([&] { return run ({ "xdotool", "getwindowfocus" }) == window; }, 5000);
            clickAt (window, *view);
            clickAt (window, *view);
        }
        clickAt (window, selector);
        if (! waitFor ([] { return popupMenus().size() == 1; }, 7000))
            continue;
        juce::StringArray keys { "xdotool", "key", "--window", window };
        for (int i = 0; i < places; ++i)
            keys.add ("Down");
        keys.add ("Return");
        run (keys);
        return waitFor ([] { return popupMenus().isEmpty(); }, 20000);
    }
    return false;
}

struct LastRunApp : ::testing::Test
{
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile();
    std::optional<ScopedEnvironmentVariable> settingsRoot, tmpDir;
    std::vector<std::unique_ptr<juce::ChildProcess>> apps; // none outlives a failed test

    juce::ChildProcess& newApp() { return *apps.emplace_back (std::make_unique<juce::ChildProcess>()); }

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE (run ({ "sh", "-c", "command -v xdotool" }).isNotEmpty()) << "needs xdotool";
        folder.createDirectory();
        useSettingsIn ("settings");
        tmpDir.emplace ("TMPDIR", folder.getFullPathName());
    }
    void TearDown() override
    {
        for (auto& app : apps)
            if (app->isRunning())
                app->kill();
        tmpDir.reset();
        settingsRoot.reset();
        folder.deleteRecursively();
    }

    void useSettingsIn (const juce::String& name)
    {
        settingsRoot.reset();
        settingsRoot.emplace ("VELMO_SETTINGS_ROOT", folder.getChildFile (name).getFullPathName());
    }

    juce::File settingsFile() const
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("VELMO_SETTINGS_ROOT", {})).getChildFile ("QavloAudio/TSL/TSL.conf");
    }

    static juce::PropertiesFile::Options options()
    {
        juce::PropertiesFile::Options o;
        o.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
        return o;
    }

    juce::ValueTree writtenModes() const
    {
        juce::PropertiesFile file (settingsFile(), options());
        auto xml = file.getXmlValue ("modes");
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    void writeModesValue (const juce::String& value) const
    {
        settingsFile().getParentDirectory().createDirectory();
        juce::PropertiesFile file (settingsFile(), options());
        file.setValue ("modes", value);
        ASSERT_TRUE (file.save());
    }

    // Starts the editor and waits for its window; the window id, or empty.
    juce::String start (juce::ChildProcess& app) const
    {
        if (! app.start (juce::StringArray (VELMO_APP_PATH), 0))
            return {};
        if (! waitFor ([] { return windowsTitled (editorTitle).size() == 1; }))
            return {};
        const auto window = windowsTitled (editorTitle)[0];
        return waitUntilShown (window) ? window : juce::String();
    }

    // Starts the editor, and quits it at once.
    void startAndQuit()
    {
        auto& app = newApp();
        const auto window = start (app);
        ASSERT_TRUE (window.isNotEmpty());
        EXPECT_TRUE (quitWithEscape (app, window));
    }
};

int channelOf (const juce::ValueTree& modes, const juce::String& mode, int cid)
{
    return modes.getChildWithProperty ("mode", mode).getChildWithName ("controls").getChildWithProperty ("id", cid).getProperty ("chan");
}
} // namespace

TEST_F (LastRunApp, EditsInTwoModesTheModeAndTheModelComeBackAfterEscape)
{
    auto& first = newApp();
    const auto window = start (first);
    ASSERT_TRUE (window.isNotEmpty());

    ASSERT_TRUE (chooseBelow (window, channelSelector, 1, sustainPedal)); // Cubase: channel 2
    // The mode selector is there for buttons.
    ASSERT_TRUE (chooseBelow (window, modeSelector, 5, forwardButton));   // 7) User Defined
    ASSERT_TRUE (chooseBelow (window, channelSelector, 3));
    ASSERT_TRUE (chooseBelow (window, modelSelector, 1));   // Tessel 4
    EXPECT_TRUE (waitFor ([] { return windowsTitled ("[*]" + editorTitle).size() == 1; }));
    ASSERT_TRUE (quitWithEscape (first, window));

    const auto edited = writtenModes();
    ASSERT_TRUE (edited.isValid());
    EXPECT_EQ (channelOf (edited, "Cubase", 32), 2);
    const int forwardChannel = channelOf (edited, "User Defined", 5);
    EXPECT_EQ (edited.getProperty ("current").toString(), "User Defined");
    EXPECT_EQ ((int) edited.getProperty ("pid"), 102);

    // The second run starts from them: clean, without a note, and writes them back unchanged.
    auto& second = newApp();
    const auto again = start (second);
    ASSERT_TRUE (again.isNotEmpty());
    EXPECT_EQ (windowsTitled ("[*]" + editorTitle).size(), 0);
    EXPECT_EQ (windowsTitled (noteTitle).size(), 0);
    ASSERT_TRUE (quitWithEscape (second, again));

    const auto restored = writtenModes();
    EXPECT_TRUE (restored.isEquivalentTo (edited));
    EXPECT_EQ (channelOf (restored, "Cubase", 32), 2);
    EXPECT_EQ (channelOf (restored, "User Defined", 5), forwardChannel);
    EXPECT_EQ (restored.getProperty ("current").toString(), "User Defined");
    EXPECT_EQ ((int) restored.getProperty ("pid"), 102);

    // What an unedited first run writes is different: the edits were made and kept.
    useSettingsIn ("factory");
    startAndQuit();
    const auto factory = writtenModes();
    ASSERT_TRUE (factory.isValid());
    EXPECT_NE (channelOf (factory, "User Defined", 5), forwardChannel);
    EXPECT_NE (channelOf (factory, "Cubase", 32), 2);
}

TEST_F (LastRunApp, ADamagedOrHostileValueGivesTheFactoryMapsAndANote)
{
    useSettingsIn ("factory");
    startAndQuit();
    const auto factory = writtenModes();
    ASSERT_TRUE (factory.isValid());

    const struct
    {
        const char* what;
        juce::String value;
    } cases[] = {
        { "damaged", "<modes current=\"Logic\" pid=\"102\"><map mode=\"Nuendo\" name=\"Nuendo (MCP)\"><controls><control id=\"1\"" },
        { "hostile", juce::String (entityBombDeclaration ("modes", "lol", 9)) + "<modes current=\"Logic\" pid=\"&e9;\"/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        useSettingsIn (c.what);
        writeModesValue (c.value);

        auto& app = newApp();
        const auto window = start (app);
        ASSERT_TRUE (window.isNotEmpty());
        ASSERT_TRUE (waitFor ([] { return windowsTitled (noteTitle).size() == 1; })) << "no note";
        // Return until the note has gone: a key sent while it is still taking the focus can be lost.
        EXPECT_TRUE (waitFor ([]
        {
            const auto notes = windowsTitled (noteTitle);
            if (notes.isEmpty())
                return true;
            run ({ "xdotool", "windowfocus", "--sync", notes[0] });
            run ({ "xdotool", "key", "--window", notes[0], "Return" });
            return waitFor ([] { return windowsTitled (noteTitle).isEmpty(); }, 5000);
        }));
        ASSERT_TRUE (quitWithEscape (app, window));

        // The run went on with the factory maps, and quitting wrote those.
        EXPECT_TRUE (writtenModes().isEquivalentTo (factory));
    }
}
