#include "VerifyReport.h"

#include <gtest/gtest.h>

namespace
{
ControlSummary controlCaptionedIn (const std::vector<ControlSummary>& controls, const juce::String& caption)
{
    for (auto& c : controls)
        if (c.caption == caption)
            return c;
    ADD_FAILURE() << caption;
    return {};
}
} // namespace

// The touches are told apart by address and by a press that follows a release, so a button
// touched twice, or two controls that send the same message one after the other, count twice;
// a touch that sends something else is reported with both messages.
TEST (VerifyReport, EachTouchIsComparedWithTheControlInItsTurn)
{
    const auto preset = summariseControls (CtMap (CtMode (CtMode::cubase)));
    const juce::StringArray order { "Play", "Play", "Fader", "Keys", "Sustain", "Stop", "Mod" };
    std::vector<ControlSummary> toTouch;
    for (auto& caption : order)
        toTouch.push_back (controlCaptionedIn (preset, caption));

    auto playedStop = controlCaptionedIn (preset, "Stop");
    playedStop.number = 90; // the unit has another note for Stop than the preset

    Verification verification (toTouch);
    const auto play = [&] (const ControlSummary& c, int value)
    {
        for (auto& m : messagesSentBy (c, value))
            verification.receive (m);
    };
    verification.receive (juce::MidiMessage::midiClock()); // not a touch
    play (toTouch[0], 0);
    play (toTouch[1], 0);
    EXPECT_EQ (verification.nextToTouch()->caption, "Fader");
    play (toTouch[2], 10);
    play (toTouch[2], 90); // still the fader
    play (toTouch[3], 60);
    play (toTouch[4], 127);
    play (toTouch[4], 0);
    play (playedStop, 0);

    EXPECT_EQ (verifyReportLines (verification).joinIntoString ("\n"),
               "Play\tsends what the preset says\n"
               "Play\tsends what the preset says\n"
               "Fader\tsends what the preset says\n"
               "Keys\tsends what the preset says\n"
               "Sustain\tsends what the preset says\n"
               "Stop\tsends note channel 1 number 90, the preset says note channel 1 number 93\n"
               "Mod\tnot touched");
    EXPECT_FALSE (verification.isComplete());
    EXPECT_EQ (verification.numMismatched(), 1);
    EXPECT_EQ (verification.numUntouched(), 1);

    play (toTouch[6], 5);
    EXPECT_TRUE (verification.isComplete());
    EXPECT_EQ (verification.numUntouched(), 0);
}
