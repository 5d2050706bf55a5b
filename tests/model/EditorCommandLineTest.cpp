#include "EditorCommandLine.h"
#include "Simulation.h"

#include <gtest/gtest.h>

// What the editor's command line asks for, and what ends its start (exit code 2) before any
// window: a value may follow its option or come after "=", as velmo takes it.
TEST (EditorCommandLine, TakesBothValueFormsAndRefusesWhatItCannotFollow)
{
    struct Case
    {
        juce::StringArray arguments;
        juce::String simulate, play, scale;   // expected values; empty for none
        juce::String error;                   // the start of the expected error; empty for none
    };
    const Case cases[] {
        { {}, {}, {}, {}, {} },
        { { "--simulate", "Tessel 4" }, "Tessel 4", {}, {}, {} },
        { { "--simulate=Tessel 4" }, "Tessel 4", {}, {}, {} },
        { { "--simulate=Tessel 4:half-written", "--play=Play;key 60", "--scale=150%" }, "Tessel 4:half-written", "Play;key 60", "150%", {} },
        { { "--scale", "2", "--simulate", "Tessel 5", "--play", "a=b" }, "Tessel 5", "a=b", "2", {} },
        { { "--bogus" }, {}, {}, {}, "unknown option --bogus; try tessel-velmo --help" },
        { { "--bogus=1", "--simulate", "Tessel 4" }, {}, {}, {}, "unknown option --bogus;" },
        { { "-x" }, {}, {}, {}, "unknown option -x;" },
        { { "preset.tsl" }, {}, {}, {}, "unexpected argument \"preset.tsl\"" },
        { { "--simulate" }, {}, {}, {}, "--simulate needs a value;" },
        { { "--simulate=" }, {}, {}, {}, "--simulate needs a model" },
        { { "--play", "Play" }, {}, {}, {}, "--play needs --simulate MODEL" },
        { { "--scale", "9" }, {}, {}, {}, "--scale takes a factor from 0.5 to 4" },
        { { "--scale=" }, {}, {}, {}, "--scale takes a factor from 0.5 to 4" },
        { { "--version=2" }, {}, {}, {}, "--version takes no value;" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" | "));
        const auto start = editorcli::parse (c.arguments);
        EXPECT_FALSE (start.help);
        EXPECT_TRUE (c.error.isEmpty() ? start.error.isEmpty() : start.error.startsWith (c.error)) << start.error;
        if (c.error.isNotEmpty())
            continue;
        EXPECT_EQ (start.simulate.value_or ("-"), c.simulate.isEmpty() ? "-" : c.simulate);
        EXPECT_EQ (start.play.value_or ("-"), c.play.isEmpty() ? "-" : c.play);
        EXPECT_EQ (start.scale.value_or ("-"), c.scale.isEmpty() ? "-" : c.scale);
    }

    // Help wins over anything else on the line; the version over what follows it.
    EXPECT_TRUE (editorcli::parse ({ "--bogus", "-h" }).help);
    EXPECT_TRUE (editorcli::parse ({ "--simulate", "No Such Model", "--help" }).help);
    EXPECT_TRUE (editorcli::parse ({ "--version" }).version);
    EXPECT_TRUE (editorcli::helpText().contains ("--version")) << editorcli::helpText();
}

// The model and its state are refused as installing them would be, before anything is installed.
TEST (EditorCommandLine, ASimulatedModelOrStateThatCannotBeIsRefusedUpFront)
{
    struct Case
    {
        const char* model;
        const char* error;   // empty when the model can be simulated
    };
    const Case cases[] {
        { "Tessel 4", "" },
        { "tessel 5:Half-Written", "" },
        { "No Such Model", "Unknown model \"No Such Model\"" },
        { "Tessel 4:plugged-after=1500", "" },
        { "Tessel 4: Unplugged-After=0", "" },
        { "Tessel 4:nonsense", "A simulated unit can start \"half-written\", \"plugged-after=MS\" or \"unplugged-after=MS\", not \"nonsense\"" },
        { "Tessel 4:plugged-after=", "\"plugged-after=\": give the milliseconds as a whole number from 0 to 86400000" },
        { "Tessel 4:unplugged-after=-5", "\"unplugged-after=-5\": give the milliseconds" },
        { "Tessel 4:plugged-after=1.5", "\"plugged-after=1.5\": give the milliseconds" },
        { "Tessel 4:plugged-after=99999999", "\"plugged-after=99999999\": give the milliseconds" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.model);
        const auto checked = sim::checkSimulation (c.model);
        EXPECT_TRUE (checked.getErrorMessage().startsWith (c.error)) << checked.getErrorMessage();
        EXPECT_EQ (checked.wasOk(), juce::String (c.error).isEmpty());
        EXPECT_EQ (sim::installedUnit(), nullptr);
    }
}
