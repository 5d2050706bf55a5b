/*
 * Checks the Vantry store singleton: eight factory maps in mode order, mode switches that keep
 * each mode's edits, the product id and output device, and the button toggle. The toggle writes
 * both the current map and a bit of the flags byte. The file then checks where
 * Settings::makeOptions puts the settings file for a normal user, for root and when
 * VELMO_SETTINGS_ROOT is set. The store lives for the whole process, so the fixture snapshots it
 * and restores it in TearDown.
 */
#include "../ScopedEnvironmentVariable.h"
#include "Arrays.h"
#include "StoreSnapshot.h"
#include "VantryImpl.h"

#include <gtest/gtest.h>

// The store lives for the whole test process: each test leaves it as it found it.
namespace
{
struct StoreTest : ::testing::Test
{
    // Taken when the fixture is built, before the test body changes anything.
    StoreSnapshot saved;
    Vantry& store = *Vantry::getInstance();
    void TearDown() override { saved.restore(); }
};
} // namespace

TEST_F (StoreTest, EightFactoryMapsInModeOrder)
{
    auto& impl = store.getImpl();
    ASSERT_EQ (impl.modes.getType(), Tags::modes);
    ASSERT_EQ (impl.modes.getNumChildren(), 8);
    for (int m = 0; m < 8; ++m)
    {
        // Child m is the map of mode type m, with that type's slug as its mode property.
        EXPECT_EQ (impl.modes.getChild (m).getProperty (Tags::mode).toString(), CtMode::slugForType (m));
        EXPECT_EQ (impl.findMode (CtMode (m)), impl.modes.getChild (m));
    }
    // Type 8 is past the eight maps, so no mode is found.
    EXPECT_FALSE (impl.findMode (CtMode (8)).isValid());
    EXPECT_EQ (Vantry::getInstance(), &store);
}

TEST_F (StoreTest, SwitchingModesKeepsEditsAndTracksCurrent)
{
    store.setCtMode (CtMode (CtMode::logic));
    // Logic is mode type 2, and the modes tree records its slug as current.
    EXPECT_EQ (store.getCurrentCtMode().getType(), 2);
    EXPECT_EQ (store.getImpl().modes.getProperty (Tags::current).toString(), "Logic");
    auto button = store.getCurrentMap().getControlById (4);
    button.setProperty (Tags::value, 33, nullptr);

    store.setCtMode (CtMode (CtMode::reason));
    EXPECT_EQ (store.getImpl().modes.getProperty (Tags::current).toString(), "Reason");
    // Reason shows its own value, so the 33 written in Logic stayed in Logic's map.
    EXPECT_EQ ((int) store.getCurrentMap().getControlById (4).getProperty (Tags::value), 92);

    store.setCtMode (CtMode (CtMode::logic));
    EXPECT_EQ ((int) store.getCurrentMap().getControlById (4).getProperty (Tags::value), 33);
    // ValueTree equality holds only for the same shared tree, so the current map is Logic's child
    // itself.
    EXPECT_EQ (store.getCurrentMap().getState(), store.getImpl().modes.getChild (2)); // shared, not a copy
}

TEST_F (StoreTest, ProductIdAndOutputDevice)
{
    auto& impl = store.getImpl();
    store.setPID (qavlo::PID_S (110));
    EXPECT_EQ (store.getPID(), 110);
    // The product id is also stored on the modes tree.
    EXPECT_EQ ((int) impl.modes.getProperty (Tags::pid), 110);

    store.setCurrentOutputDevice ("Some Port 2");
    EXPECT_EQ (impl.outputDevice, "Some Port 2");
}

TEST_F (StoreTest, ButtonToggleWritesMapAndFlagsBit)
{
    store.setCtMode (CtMode (CtMode::samplitude));
    flagsByte() = fadOpFlag;
    store.setBtnTogg (0);
    // The flags byte reads 0x60 after toggle 0 and 0x20 after toggle 1, so toggle 0 sets the 0x40
    // bit and toggle 1 clears it, while the map's btntogg follows the argument.
    EXPECT_EQ ((int) flagsByte(), 0x60);
    EXPECT_EQ ((int) store.getCurrentMap().getState().getProperty (Tags::btntogg), 0);
    EXPECT_EQ (getBtnToggValue(), 0);

    store.setBtnTogg (1);
    EXPECT_EQ ((int) flagsByte(), 0x20);
    EXPECT_EQ ((int) store.getCurrentMap().getState().getProperty (Tags::btntogg), 1);
}

TEST (StoreSettings, OptionsAndRedirectedFolder)
{
    auto o = Settings::makeOptions();
    EXPECT_EQ (o.applicationName, "TSL");
    EXPECT_EQ (o.filenameSuffix, ".conf");
    EXPECT_TRUE (o.commonToAllUsers);
    EXPECT_EQ (o.storageFormat, juce::PropertiesFile::storeAsCompressedBinary);
    EXPECT_EQ (o.osxLibrarySubFolder, "Application Support");
    // The expected path is built from the current VELMO_SETTINGS_ROOT.
    const juce::File root (juce::SystemStats::getEnvironmentVariable ("VELMO_SETTINGS_ROOT", {}));
    EXPECT_EQ (o.getDefaultFile(), root.getChildFile ("QavloAudio/TSL/TSL.conf"));
}

// A normal user's settings live under $XDG_CONFIG_HOME (~/.config when it is unset or not an
// absolute path); root keeps the file common to all users; VELMO_SETTINGS_ROOT wins over both.
TEST (StoreSettings, FolderFollowsTheUserAndXdgConfigHome)
{
    // Cleared so the user and root rules below decide the folder.
    const ScopedEnvironmentVariable noRoot ("VELMO_SETTINGS_ROOT", nullptr);
    const ScopedEnvironmentVariable home ("HOME", "/home/someone");
    const char* const subPath = "QavloAudio/TSL/TSL.conf";
    struct Case { const char* xdgConfigHome; bool runsAsRoot; juce::String folder; };
    // Unset, empty and relative XDG_CONFIG_HOME all fall back to HOME's .config; root gets /var
    // whatever XDG_CONFIG_HOME says.
    const Case cases[] {
        { nullptr, false, "/home/someone/.config" },
        { "", false, "/home/someone/.config" },
        { "relative/config", false, "/home/someone/.config" },
        { "/srv/config", false, "/srv/config" },
        { nullptr, true, "/var" },
        { "/srv/config", true, "/var" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.xdgConfigHome != nullptr ? c.xdgConfigHome : "(unset)") + (c.runsAsRoot ? " root" : ""));
        const ScopedEnvironmentVariable xdg ("XDG_CONFIG_HOME", c.xdgConfigHome);
        const auto o = Settings::makeOptions (c.runsAsRoot);
        EXPECT_EQ (o.getDefaultFile().getFullPathName(), c.folder + "/" + subPath);
        // The file JUCE falls back to when the common one cannot be written is the same one.
        auto user = o;
        user.commonToAllUsers = false;
        // Only for a normal user; root's common file is under /var, not the per-user folder.
        if (! c.runsAsRoot)
        {
            EXPECT_EQ (user.getDefaultFile(), o.getDefaultFile());
        }
    }

    const ScopedEnvironmentVariable root ("VELMO_SETTINGS_ROOT", "/tmp/velmo-settings");
    const ScopedEnvironmentVariable xdg ("XDG_CONFIG_HOME", "/srv/config");
    // With VELMO_SETTINGS_ROOT set, both users get the same path, whatever XDG_CONFIG_HOME holds.
    for (bool runsAsRoot : { false, true })
        EXPECT_EQ (Settings::makeOptions (runsAsRoot).getDefaultFile().getFullPathName(),
                   juce::String ("/tmp/velmo-settings/") + subPath);
}
