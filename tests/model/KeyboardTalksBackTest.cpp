#include "../ListeningInput.h"
#include "MessageLookup.h"
#include "Simulation.h"
#include "StoreSnapshot.h"
#include "Tags.h"
#include "VelmoRun.h"
#include "VerifyReport.h"
#include "ReportLog.h"
#include "tsl.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sstream>
#include <chrono>
#include <thread>

namespace
{
// One of every kind of control: a button, the knob, the fader, a key, both pedals, both wheels.
const juce::String everyKind ("Play;Jog Wheel=10;Fader=100;key 60;Sustain=127;Express=64;Pitch=100;Mod=30");

// A script that touches every mappable control once, in id order.
juce::String everyControl()
{
    juce::StringArray actions;
    for (auto& caption : mappableCaptions())
    {
        const int kind = Defa::kindForCid (controlCaptioned (caption));
        actions.add (kind == CtKind::piano ? juce::String ("key 60") : kind == CtKind::button ? caption : caption + "=100");
    }
    return actions.joinIntoString (";");
}

midiports::VirtualMidiBus& busOf (sim::SimulatedUnit& unit)
{
    return dynamic_cast<midiports::VirtualMidiBus&> (unit.getBus());
}

// A simulated Tessel 5 installed for the test, as --simulate installs one for a command.
struct TalkingUnit : ::testing::Test
{
    TalkingUnit()
    {
        EXPECT_TRUE (sim::installSimulation ("Tessel 5", report).wasOk());
        unit = sim::installedUnit();
    }
    ~TalkingUnit() override { sim::removeSimulation(); }

    // velmo monitor's lines without the time column, while the unit sends a long SysEx and
    // then plays the script.
    juce::String monitor (const juce::StringArray& mapArgs, int count)
    {
        std::thread player ([this]
        {
            EXPECT_TRUE (busOf (*unit).waitForStartedInput (1, 60000)) << "velmo monitor never opened the port";
            std::vector<juce::uint8> sysex { 0xF0, 0x1D, 0x03, 0x00, 0x65, 0x00, 0x02, 0x7F, 0x10, 0x11, 0xF7 };
            unit->sendToHost (juce::MidiMessage (sysex.data(), (int) sysex.size()));
            EXPECT_TRUE (unit->play (everyKind).wasOk());
        });
        auto args = juce::StringArray { "monitor", "--count", juce::String (count) };
        args.addArray (mapArgs);
        const auto outcome = velmo (args);
        player.join();
        EXPECT_EQ (outcome.code, 0) << outcome.err;
        juce::StringArray lines;
        for (auto& line : outcome.outLines())
        {
            EXPECT_TRUE (line.upToFirstOccurrenceOf ("\t", false, false).matchesWildcard ("*.???", false)) << line;
            lines.add (line.fromFirstOccurrenceOf ("\t", false, false));
        }
        return lines.joinIntoString ("\n");
    }

    void send (const juce::String& mode)
    {
        const auto outcome = velmo ({ "send", "--mode", mode });
        ASSERT_EQ (outcome.code, 0) << outcome.err;
        ASSERT_TRUE (unit->waitForTransfers (++transfers, 20000));
    }

    std::ostringstream report;
    sim::SimulatedUnit* unit = nullptr;
    int transfers = 0;
};
} // namespace

// Each message with its bytes, what it is and the controls that send it under the map shown:
// the factory's Cubase map, then the Pro Tools map before and after the unit was sent it.
TEST_F (TalkingUnit, MonitorNamesTheControlsThatSendEachMessage)
{
    ASSERT_EQ (busOf (*unit).getInputs()[0].identifier, midiports::VirtualMidiBus::identifierOf (1));
    const juce::String sysex ("F0 1D 03 00 65 00 02 7F ...\tsysex 11 bytes\t-\n");
    const juce::String pedalsAndWheels ("B0 40 7F\tcc channel 1 number 64 value 127\tSustain\n"
                                        "B0 0B 40\tcc channel 1 number 11 value 64\tExpress\n");

    EXPECT_EQ (monitor ({}, 12), sysex +
               "90 5E 7F\tnote channel 1 number 94 value 127\tPlay,Keys\n"
               "90 5E 00\tnote channel 1 number 94 value 0\tPlay,Keys\n"
               "B0 10 0A\tcc channel 1 number 16 value 10\tJog Wheel\n"
               "E0 00 64\tpitch channel 1 value 12800\tFader,Pitch\n"
               "90 3C 64\tnote channel 1 number 60 value 100\tKeys\n"
               "80 3C 00\tnote channel 1 number 60 value 0\tKeys\n"
               + pedalsAndWheels +
               "E0 00 64\tpitch channel 1 value 12800\tFader,Pitch\n"
               "E0 00 40\tpitch channel 1 value 8192\tFader,Pitch\n"
               "B0 01 1E\tcc channel 1 number 1 value 30\tMod");

    // The unit still plays Cubase; the Pro Tools map has other controls on those messages.
    EXPECT_EQ (monitor ({ "--mode", "pro tools" }, 5), sysex +
               "90 5E 7F\tnote channel 1 number 94 value 127\tKeys\n"
               "90 5E 00\tnote channel 1 number 94 value 0\tKeys\n"
               "B0 10 0A\tcc channel 1 number 16 value 10\tJog Button\n"
               "E0 00 64\tpitch channel 1 value 12800\tPitch");

    send ("Pro Tools");
    EXPECT_EQ (monitor ({ "--mode", "Pro Tools" }, 12), sysex +
               "B0 06 7F\tcc channel 1 number 6 value 127\tPlay\n"
               "B0 06 00\tcc channel 1 number 6 value 0\tPlay\n"
               "B0 00 0A\tcc channel 1 number 0 value 10\tJog Wheel,Fader\n"
               "B0 00 64\tcc channel 1 number 0 value 100\tJog Wheel,Fader\n"
               "90 3C 64\tnote channel 1 number 60 value 100\tKeys\n"
               "80 3C 00\tnote channel 1 number 60 value 0\tKeys\n"
               "B0 40 7F\tcc channel 1 number 64 value 127\tSustain\n"
               "B0 0B 40\tcc channel 1 number 11 value 64\t>1,Express\n" // the Pro Tools buttons send controllers 1 to 16
               "E0 00 64\tpitch channel 1 value 12800\tPitch\n"
               "E0 00 40\tpitch channel 1 value 8192\tPitch\n"
               "B0 01 1E\tcc channel 1 number 1 value 30\tR,Mod");
}

TEST (KeyboardTalksBack, MonitorRefusesWhatItCannotUse)
{
    const struct { juce::StringArray args; int code; const char* err; } cases[] = {
        { { "monitor", "--simulate", "Tessel 5", "--count", "0" }, 2, "velmo: --count takes a number of messages from 1 up, not \"0\"" },
        { { "monitor", "--simulate", "Tessel 5", "--seconds", "soon" }, 2, "velmo: --seconds takes a number of seconds above 0, not \"soon\"" },
        { { "monitor", "--simulate", "Tessel 5", "--mode", "Cubase", "--file", "x.velmo" }, 2, "velmo: give --file or --mode, not both" },
        // A port that never comes: waited for until the time is up.
        { { "monitor", "--simulate", "Tessel 5", "--port", "Elsewhere", "--seconds", "0.3" }, 1,
          "velmo: Elsewhere: disconnected\nvelmo: cannot monitor: Elsewhere: no MIDI input of that name (velmo ports lists them)\n" },
        { { "monitor", "--simulate", "Tessel 5", "--play", "Plya" }, 2, "velmo: unknown control \"Plya\" in the script" },
        { { "send", "--seconds", "1" }, 2, "velmo: --seconds goes with --verify" },
    };
    for (auto& c : cases)
    {
        const auto outcome = velmo (c.args);
        EXPECT_EQ (outcome.code, c.code) << c.args.joinIntoString (" ");
        EXPECT_TRUE (outcome.err.startsWith (c.err)) << outcome.err;
    }
    // Listening ends at --seconds even when the keyboard says nothing.
    const auto quiet = velmo ({ "monitor", "--simulate", "Tessel 5", "--seconds", "0.2" });
    EXPECT_EQ (quiet.code, 0);
    EXPECT_EQ (quiet.out, "");
}

// A preset sent, then every control the user can map played: each sends what the preset says,
// in a workstation mode, in Pro Tools and with the User Defined table.
TEST (KeyboardTalksBack, AfterASendEveryControlSendsWhatThePresetSays)
{
    for (auto* mode : { "Cubase", "Pro Tools", "User Defined", "Reason" })
    {
        const auto outcome = velmo ({ "send", "--simulate", "Tessel 5", "--mode", mode, "--verify", "--play", everyControl() });
        EXPECT_EQ (outcome.code, 0) << mode << outcome.err;
        auto lines = outcome.outLines();
        lines.removeRange (0, 2); // the unit's transfer line and "Done!"
        EXPECT_EQ (lines.size(), mappableCaptions().size()) << mode;
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ (lines[i], mappableCaptions()[i] + "\tsends what the preset says") << mode;
    }
}

// The preset changes after the send: exactly the changed control is reported, with what it
// sends and what the preset now says.
TEST_F (TalkingUnit, AControlChangedAfterTheSendIsReported)
{
    const StoreSnapshot saved;
    resetStoreToStartState();
    send ("Cubase");
    auto map = Vantry::getInstance()->getCurrentMap();
    map.getControlById (3).setProperty (Tags::value, 90, nullptr); // Stop

    ListeningInput listener (midiports::backend(), unit->getPortName());
    ASSERT_TRUE (unit->play (everyControl()).wasOk());
    ASSERT_TRUE (unit->waitUntilPlayed (20000));
    busOf (*unit).waitUntilDelivered();

    Verification verification (summariseControls (map));
    for (auto& m : listener.messages())
        verification.receive (m);
    EXPECT_TRUE (verification.isComplete());
    EXPECT_EQ (verification.numMismatched(), 1);
    for (auto& line : verifyReportLines (verification))
    {
        if (! line.endsWith ("\tsends what the preset says"))
        {
            EXPECT_EQ (line, "Stop\tsends note channel 1 number 93, the preset says note channel 1 number 90");
        }
    }
    saved.restore();
}

// Ctrl+C ends the monitor as a normal end, after the lines already heard.
TEST_F (TalkingUnit, CtrlCEndsTheMonitor)
{
    struct sigaction now {};
    if (sigaction (SIGINT, nullptr, &now) == 0 && now.sa_handler == SIG_IGN)
        GTEST_SKIP() << "started with Ctrl+C ignored, as a background job is";
    ASSERT_TRUE (unit->play ("Stop").wasOk()); // starts once the monitor listens, Ctrl+C held by then
    std::thread user ([this]
    {
        EXPECT_TRUE (unit->waitUntilPlayed (60000));
        busOf (*unit).waitUntilDelivered();
        std::raise (SIGINT);
    });
    const auto outcome = velmo ({ "monitor", "--seconds", "600" }); // the limit only keeps a fault from hanging
    user.join();
    EXPECT_EQ (outcome.code, 0) << outcome.err;
    EXPECT_EQ (outcome.outLines().size(), 2);
    EXPECT_TRUE (outcome.out.contains ("90 5D 7F\tnote channel 1 number 93 value 127\tStop,Keys"));
}

// The keyboard comes after the monitor started, and goes and comes back while it listens: the
// monitor waits for it and goes on, saying so on standard error and keeping standard output
// to the messages.
TEST (KeyboardTalksBack, ListeningWaitsForTheKeyboardAndFollowsItOutAndBackIn)
{
    const auto name = sim::SimulatedUnit::normalPortName (102);
    struct Case
    {
        juce::StringArray args;
        juce::StringArray heard;
        juce::String err;
    };
    const Case cases[] = {
        { { "monitor", "--simulate", "Tessel 4:plugged-after=300", "--play", "Mod=5", "--count", "1" },
          { "cc channel 1 number 1 value 5" },
          "velmo: no keyboard yet; waiting for one\nvelmo: " + name + ": connected\n" },
        { { "monitor", "--simulate", "Tessel 4", "--play", "Mod=1; unplug; plug; Mod=2", "--count", "2" },
          { "cc channel 1 number 1 value 1", "cc channel 1 number 1 value 2" },
          "velmo: " + name + ": disconnected\nvelmo: " + name + ": connected\n" },
        { { "monitor", "--simulate", "Tessel 4:plugged-after=300", "--port", name, "--play", "Mod=7", "--count", "1" },
          { "cc channel 1 number 1 value 7" },
          "velmo: " + name + ": disconnected\nvelmo: " + name + ": connected\n" },
        { { "send", "--simulate", "Tessel 4:plugged-after=300", "--verify", "--play", "Play" },
          { "Play\tsends what the preset says" },
          "velmo: no keyboard yet; waiting for one\nvelmo: " + name + ": connected\n" },
        { { "send", "--simulate", "Tessel 4", "--verify", "--play", "Play; unplug; plug; Stop" },
          { "Play\tsends what the preset says", "Stop\tsends what the preset says" },
          "velmo: " + name + ": disconnected\nvelmo: " + name + ": connected\n" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto outcome = velmo (c.args);
        EXPECT_EQ (outcome.code, 0) << outcome.err;
        EXPECT_EQ (outcome.err, c.err);
        auto lines = outcome.outLines();
        if (c.args[0] == "send")
            lines.removeRange (0, 2); // the unit's transfer line and "Done!"
        ASSERT_EQ (lines.size(), c.heard.size()) << outcome.out;
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE (lines[i].contains (c.heard[i])) << lines[i];
    }
}

// velmo ports --watch: the list, then a line for each port that goes, until Ctrl+C.
TEST (KeyboardTalksBack, WatchingThePortsPrintsEachChangeUntilCtrlC)
{
    struct sigaction now {};
    if (sigaction (SIGINT, nullptr, &now) == 0 && now.sa_handler == SIG_IGN)
        GTEST_SKIP() << "started with Ctrl+C ignored, as a background job is";
    const auto name = sim::SimulatedUnit::normalPortName (102);
    sim::ReportLog out;
    std::ostringstream err;
    cli::Streams streams { out, err };
    // Ctrl+C once the port has gone, or after a minute at most, so that the command ends and
    // the expectation below says what was missing.
    std::thread user ([&out]
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes (1);
        while (! out.text().contains ("-in: ") && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        std::raise (SIGINT);
    });
    const int code = cli::run ({ "ports", "--watch", "--simulate", "Tessel 4:unplugged-after=300" }, streams);
    user.join();
    EXPECT_EQ (code, 0) << err.str();
    EXPECT_EQ (out.text(), "out: " + name + "\nin: " + name + "\n-out: " + name + "\n-in: " + name + "\n");
}
