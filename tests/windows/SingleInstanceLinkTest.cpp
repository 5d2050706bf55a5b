#include "MessageLoop.h"
#include "SingleInstanceLink.h"

#include <gtest/gtest.h>

namespace
{
const juce::String app ("Tessel Velmo link test");

bool waitFor (const std::function<bool()>& condition) { return messageloop::pumpUntil (60000, condition); }
} // namespace

// Windows' own lock and hand-over: one editor per account and settings folder, which takes
// later launches' command lines, file names in any script included.
TEST (SingleInstanceLink, OneInstancePerSettingsFolderWhichTakesLaterLaunches)
{
    const auto settings = juce::File::createTempFile ("velmo-link-settings");
    const auto otherSettings = juce::File::createTempFile ("velmo-link-other");

    auto first = std::make_unique<SingleInstanceLink> (app, settings);
    ASSERT_TRUE (first->claim()) << first->getProblem();
    EXPECT_EQ (first->getProblem(), "");
    juce::StringArray handedOver;
    ASSERT_TRUE (first->listen ([&] (const juce::String& commandLine) { handedOver.add (commandLine); })) << first->getProblem();

    SingleInstanceLink second (app, settings);
    EXPECT_FALSE (second.claim());
    const auto fileName = juce::String::fromUTF8 (u8"C:\\Users\\me\\Presets\\Stra\u00dfe \u00e9t\u00e9 \u266b.tsl");
    for (const auto& commandLine : { juce::String ("--simulate \"Tessel 4\""), fileName })
        EXPECT_TRUE (second.sendToRunningInstance (commandLine)) << commandLine;
    EXPECT_TRUE (waitFor ([&] { return handedOver.size() == 2; })) << handedOver.joinIntoString ("|");
    EXPECT_EQ (handedOver, juce::StringArray (juce::String ("--simulate \"Tessel 4\""), fileName));

    // An editor with settings of its own is an instance in its own right.
    SingleInstanceLink elsewhere (app, otherSettings);
    EXPECT_TRUE (elsewhere.claim());
    EXPECT_FALSE (elsewhere.sendToRunningInstance ("x")) << "nobody listens for that folder";

    // Once the first has gone, nobody takes a command line and the next launch is the instance.
    first.reset();
    EXPECT_FALSE (second.sendToRunningInstance ("x"));
    EXPECT_TRUE (second.claim());
}
