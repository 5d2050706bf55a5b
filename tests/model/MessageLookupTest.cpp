#include "MessageLookup.h"

#include <gtest/gtest.h>

namespace
{
juce::MidiMessage bytes (std::initializer_list<int> data)
{
    std::vector<juce::uint8> raw;
    for (int b : data)
        raw.push_back ((juce::uint8) b);
    return juce::MidiMessage (raw.data(), (int) raw.size());
}
} // namespace

// A message finds every control that sends it, in id order; where two controls of the factory
// map share a message (a button's note and the keys, the fader and the pitch wheel) both are named.
TEST (MessageLookup, FindsEveryControlThatSendsAMessage)
{
    const CtMap cubase { CtMode (CtMode::cubase) };
    const struct { std::initializer_list<int> message; const char* captions; } cases[] = {
        { { 0x90, 94, 127 }, "Play,Keys" },
        { { 0x90, 94, 0 }, "Play,Keys" },     // the release
        { { 0x80, 60, 0 }, "Keys" },          // a note no button sends
        { { 0x91, 60, 100 }, "-" },           // the keys play on channel 1
        { { 0xB0, 64, 127 }, "Sustain" },
        { { 0xB0, 16, 1 }, "Jog Wheel" },
        { { 0xB0, 17, 1 }, "-" },
        { { 0xE0, 0, 64 }, "Fader,Pitch" },   // pitch bend has no number
        { { 0xC0, 0 }, "-" },
        { { 0xD0, 5 }, "-" },                 // channel pressure: no control's type
        { { 0xF0, 0x1D, 0x03, 0xF7 }, "-" },
    };
    for (auto& c : cases)
    {
        const auto m = bytes (c.message);
        EXPECT_EQ (captionsOf (controlsSending (cubase, m)), c.captions) << describeMessage (m);
    }

    const CtMap proTools { CtMode (CtMode::proTools) };
    EXPECT_EQ (captionsOf (controlsSending (proTools, bytes ({ 0xB0, 6, 127 }))), "Play");
    EXPECT_EQ (captionsOf (controlsSending (proTools, bytes ({ 0xB0, 0, 5 }))), "Jog Wheel,Fader");
}

// What a setting says a control sends is what the lookup finds it by, in every mode.
TEST (MessageLookup, EveryMessageAControlSendsLeadsBackToIt)
{
    for (int mode = 0; mode < CtMode::numSelectable; ++mode)
    {
        const CtMap map ((CtMode (mode)));
        for (auto& control : summariseControls (map))
            for (int value : { 0, 64, 127 })
                for (auto& m : messagesSentBy (control, value))
                {
                    EXPECT_TRUE (controlSends (control, m)) << control.caption << " " << describeMessage (m);
                    EXPECT_TRUE (captionsOf (controlsSending (map, m)).contains (control.caption));
                }
    }
}

TEST (MessageLookup, DescribesMessagesInTheWordsOfTheMapListing)
{
    const struct { std::initializer_list<int> message; const char* text; const char* address; } cases[] = {
        { { 0x90, 94, 127 }, "note channel 1 number 94 value 127", "note channel 1 number 94" },
        { { 0x8F, 60, 64 }, "note channel 16 number 60 value 0", "note channel 16 number 60" },
        { { 0xB1, 64, 0 }, "cc channel 2 number 64 value 0", "cc channel 2 number 64" },
        { { 0xC2, 5 }, "program channel 3 number 5", "program channel 3 number 5" },
        { { 0xE0, 0x00, 0x40 }, "pitch channel 1 value 8192", "pitch channel 1" },
        { { 0xF0, 0x1D, 0x03, 0x00, 0x65, 0x00, 0x02, 0x7F, 0xF7 }, "sysex 9 bytes", "sysex 9 bytes" },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (describeMessage (bytes (c.message)), c.text);
        EXPECT_EQ (describeAddress (bytes (c.message)), c.address);
    }

    const auto controls = summariseControls (CtMap (CtMode (CtMode::cubase)));
    const auto setting = [&] (const char* caption)
    {
        for (auto& c : controls)
            if (c.caption == caption)
                return describeSetting (c);
        return juce::String();
    };
    EXPECT_EQ (setting ("Play"), "note channel 1 number 94");
    EXPECT_EQ (setting ("Keys"), "note channel 1");
    EXPECT_EQ (setting ("Fader"), "pitch channel 1");
}

TEST (MessageLookup, CaptionsAreTheListingsExactly)
{
    EXPECT_EQ (mappableCaptions().joinIntoString ("|"),
               "R|W|Stop|<<|>>|Play|Rec|Loop|1<|SOLO|>1|MUTE|<<8|REC|8>>|Jog Button|Jog Wheel|Fader|Keys|Sustain|Express|Pitch|Mod");
    EXPECT_EQ (controlCaptioned ("Rec"), 7);
    EXPECT_EQ (controlCaptioned ("REC"), 14);
    EXPECT_EQ (controlCaptioned ("rec"), 0);
    EXPECT_EQ (controlCaptioned ("Keys"), 31);
}
