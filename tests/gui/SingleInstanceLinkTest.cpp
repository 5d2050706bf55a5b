#include "EditorTestSupport.h"
#include "SingleInstanceLink.h"

#include <gtest/gtest.h>

TEST (SingleInstanceLink, OneInstancePerSettingsFolderWhichTakesLaterLaunches)
{
    const auto settings = juce::File::createTempFile ("velmo-link-settings");
    const auto otherSettings = juce::File::createTempFile ("velmo-link-other");
    const juce::String app ("Tessel Velmo link test");

    auto first = std::make_unique<SingleInstanceLink> (app, settings);
    ASSERT_TRUE (first->claim());
    juce::String handedOver;
    ASSERT_TRUE (first->listen ([&] (const juce::String& commandLine) { handedOver = commandLine; }));
    const auto portFile = first->getPortFile();

    // A second launch with the same settings is no instance; it hands its command line over.
    SingleInstanceLink second (app, settings);
    EXPECT_FALSE (second.claim());
    EXPECT_TRUE (second.sendToRunningInstance ("--simulate \"Tessel 4\""));
    EXPECT_TRUE (pumpUntil ([&] { return handedOver.isNotEmpty(); }));
    EXPECT_EQ (handedOver, "--simulate \"Tessel 4\"");

    // An editor with settings of its own is an instance in its own right.
    SingleInstanceLink elsewhere (app, otherSettings);
    EXPECT_TRUE (elsewhere.claim());
    EXPECT_NE (elsewhere.getPortFile(), portFile);

    // Once the first has gone, nothing of it is left and the next launch is the instance.
    first.reset();
    EXPECT_FALSE (portFile.exists());
    EXPECT_FALSE (second.sendToRunningInstance ("x"));
    EXPECT_TRUE (second.claim());
}
