/*
 * Tests a simulated Tessel 5 that turns scripts of control actions into MIDI sent to its own input
 * port. The PlayingUnit fixture installs the simulation before each test and removes it
 * afterwards. heard() opens a listener on the unit's port, plays a script, waits for both playing
 * and delivery, then joins what arrived as hex text. The tests check how scripts are parsed and
 * refused, what the controls send under the factory map and after a User Defined transfer, and
 * that a script started before any listener opens is still heard in full.
 */
#include "../ListeningInput.h"
#include "Arrays.h"
#include "StoreSnapshot.h"
#include "tsl.h"
#include "Simulation.h"
#include "qavlo_Product.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{
// Joins the messages with " | " so a whole exchange compares as one string; with no messages the
// result is empty, which the "key 120" check relies on.
juce::String joined (const std::vector<juce::String>& lines)
{
    juce::StringArray a;
    for (auto& l : lines)
        a.add (l);
    return a.joinIntoString (" | ");
}

// A simulated Tessel 5 on a bus of its own, with a listener on its input port.
struct PlayingUnit : ::testing::Test
{
    // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a constructor;
    // the report stream collects what the installation writes.
    PlayingUnit()
    {
        EXPECT_TRUE (sim::installSimulation ("Tessel 5", report).wasOk());
        unit = sim::installedUnit();
    }
    // Removing the simulation here means each test starts with a freshly installed unit.
    ~PlayingUnit() override { sim::removeSimulation(); }

    // What the unit sends for the script, heard on its input port.
    juce::String heard (const juce::String& script)
    {
        // The listener is opened before play so the first message of the script is already caught.
        ListeningInput listener (midiports::backend(), unit->getPortName());
        EXPECT_TRUE (listener.isOpen());
        EXPECT_TRUE (unit->play (script).wasOk()) << script;
        EXPECT_TRUE (unit->waitUntilPlayed (20000));
        // The end of playing is not the end of delivery, so the bus is drained before the
        // listener's log is read.
        dynamic_cast<midiports::VirtualMidiBus&> (unit->getBus()).waitUntilDelivered();
        return joined (listener.hex());
    }

    std::ostringstream report;
    sim::SimulatedUnit* unit = nullptr;
};
} // namespace

TEST (PlayScript, RefusesWhatTheUnitCannotPlayNamingIt)
{
    // Each expected error is only a prefix, matched with startsWith, so a case can give just the
    // start of a long message such as the list of controls; validity is checked against an empty
    // expectation.
    const struct { const char* script; const char* error; } cases[] = {
        { "Play; Jog Wheel=64 ;key 60;;", "" },
        { "Mod=1; unplug; Plug; Mod=2", "" },
        { "unplugged", "unknown control \"unplugged\"" },
        { "Plya", "unknown control \"Plya\" in the script; the controls are \"R\", \"W\"" },
        { "rec", "unknown control \"rec\"" },
        { "Play=3", "\"Play=3\": a button is pressed, not moved to a value" },
        { "Fader", "\"Fader\": give the value to move it to, as \"Fader=64\"" },
        { "Fader=128", "\"Fader=128\": a value is a number from 0 to 127" },
        { "Mod=-1", "\"Mod=-1\": a value is a number from 0 to 127" },
        { "Keys", "\"Keys\": the keys are played with \"key <note>\"" },
        { "key sixty", "\"key sixty\": a key is a number from 0 to 127" },
    };
    for (auto& c : cases)
    {
        const auto script = sim::PlayScript::parse (c.script);
        EXPECT_TRUE (script.error.startsWith (c.error)) << c.script << ": " << script.error;
        EXPECT_EQ (script.isValid(), juce::String (c.error).isEmpty());
    }
    // Empty statements and the spaces around semicolons are dropped, which leaves three actions:
    // Play, Jog Wheel=64 and key 60.
    EXPECT_EQ (sim::PlayScript::parse ("Play; Jog Wheel=64 ;key 60;;").actions.size(), 3u);
}

// Every kind of control, as the factory has it (Cubase), then as a User Defined transfer sets
// it: buttons that toggle, the knob and sustain pedal reversed, the keys an octave up.
TEST_F (PlayingUnit, ControlsSendWhatTheUnitsMappingSays)
{
    const juce::String script ("Play;Play;Jog Wheel=10;Fader=64;key 60;Sustain=127;Express=5;Pitch=100;Mod=30");
    // Under the factory map each Play sends a press and a release (90 5E 7F, 90 5E 00), key 60
    // gives note 0x3C at velocity 0x64 then a note off, and Pitch=100 sends E0 00 64 and then
    // returns to E0 00 40.
    EXPECT_EQ (heard (script), "90 5E 7F | 90 5E 00 | 90 5E 7F | 90 5E 00 | B0 10 0A | E0 00 40 | 90 3C 64 | 80 3C 00 | B0 40 7F | B0 0B 05 "
                               "| E0 00 64 | E0 00 40 | B0 01 1E");

    {
        // The snapshot keeps the edited User Defined map from leaking into later tests, while the
        // unit keeps the mapping it was sent.
        const StoreSnapshot saved;
        resetStoreToStartState();
        auto& store = *Vantry::getInstance();
        store.setCtMode (CtMode (CtMode::userDefined));
        setFlag (btnToggFlag, true);
        writeDirection (ud[17], 1);
        writeSustainPolarity (suExPiMo[0], 1);
        piano[1] = 9;
        store.setCurrentOutputDevice (unit->getPortName());
        EXPECT_TRUE (store.sendCurrentMapping().wasOk());
        saved.restore();
    }
    // The unit must have taken the transfer before the script is played again.
    ASSERT_TRUE (unit->waitForTransfers (1, 20000));
    // With toggling on, the first Play sends on and the second sends off. Jog Wheel=10 comes out
    // as 0x75, that is 127 − 10; key 60 becomes note 0x48 (72); Sustain=127 is sent as 0.
    EXPECT_EQ (heard (script), "90 5E 7F | 90 5E 00 | B0 10 75 | E0 00 40 | 90 48 64 | 80 48 00 | B0 40 00 | B0 0B 05 | E0 00 64 | E0 00 40 | B0 01 1E");
    // Key 120 moved up an octave would be 132, which is past 127, so nothing is sent.
    EXPECT_EQ (heard ("key 120"), "");
}

TEST_F (PlayingUnit, PlaysOnlyOnceTheProgramListens)
{
    // Play starts before any listener exists. The unit holds its messages until the listener
    // opens, so all four arrive: a press and a release each for Stop and R.
    ASSERT_TRUE (unit->play ("Stop;R").wasOk());
    ListeningInput listener (midiports::backend(), unit->getPortName());
    ASSERT_TRUE (unit->waitUntilPlayed (20000));
    dynamic_cast<midiports::VirtualMidiBus&> (unit->getBus()).waitUntilDelivered();
    EXPECT_EQ (joined (listener.hex()), "90 5D 7F | 90 5D 00 | 90 4A 7F | 90 4A 00");
}
