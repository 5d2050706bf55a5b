#include "VantryImpl.h"

#include <gtest/gtest.h>

// Quitting writes the eight maps once, under the one key "modes", into the redirected folder.
TEST (StoreQuit, SettingsWrittenOnceAtDeletionAndStoreNeverRebuilt)
{
    const auto settingsFile = Settings::makeOptions().getDefaultFile();
    ASSERT_TRUE (settingsFile.getFullPathName().startsWith (juce::SystemStats::getEnvironmentVariable ("VELMO_SETTINGS_ROOT", "?")));

    // A damaged file from an earlier run changes nothing at start and is replaced at quit.
    settingsFile.getParentDirectory().createDirectory();
    settingsFile.replaceWithText ("not a settings file");

    auto* store = Vantry::getInstance();
    ASSERT_NE (store, nullptr);
    store->setCtMode (CtMode (CtMode::logic));
    store->setPID (qavlo::PID_S (110));
    store->getCurrentMap().getControlById (3).setProperty (Tags::value, 77, nullptr);
    EXPECT_EQ (store->getCurrentMap().getControlById (1).getProperty (Tags::value), juce::var (74)); // Logic's Read
    EXPECT_EQ (settingsFile.loadFileAsString(), "not a settings file"); // nothing written yet

    Vantry::deleteInstance();
    EXPECT_EQ (Vantry::getInstance(), nullptr);
    EXPECT_EQ (Vantry::getInstance(), nullptr);

    juce::PropertiesFile written (settingsFile, Settings::makeOptions());
    EXPECT_EQ (written.getAllProperties().getAllKeys(), juce::StringArray ("modes"));
    auto xml = written.getXmlValue ("modes");
    ASSERT_NE (xml, nullptr);
    auto modes = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ (modes.getType(), Tags::modes);
    EXPECT_EQ (modes.getProperty (Tags::current).toString(), "Logic");
    EXPECT_EQ ((int) modes.getProperty (Tags::pid), 110);
    ASSERT_EQ (modes.getNumChildren(), 8);
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ (modes.getChild (m).getProperty (Tags::mode).toString(), CtMode::slugForType (m));
    EXPECT_EQ ((int) CtMap (modes.getChild (2)).getControlById (3).getProperty (Tags::value), 77);
}
