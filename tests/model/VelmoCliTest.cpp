/*
 * Runs velmo's commands in this process through velmo and velmoFromCommandLine, and checks each
 * run's exit code, standard output and error text. It covers encoding, identifying, listing ports,
 * sending to a simulated unit, help and option parsing. The Cli fixture first puts the store into
 * a mode other than the start-up one and records the modes. After each test it checks three
 * things: the MIDI backend is again the fixture's empty VirtualOutputs bus, the modes are
 * unchanged, and no simulated unit is left installed. It then restores the store snapshot.
 * NoMidiSystem stands in for a machine with no MIDI service, so tests can check which commands ask
 * for one.
 */
#include "../VirtualOutputs.h"
#include "ControlSummary.h"
#include "MidiPorts.h"
#include "Simulation.h"
#include "StoreSnapshot.h"
#include "VantryImpl.h"
#include "VelmoRun.h"
#include "VirtualMidiBus.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{
// A machine without a MIDI service: no ports, and it says that it has none.
class NoMidiSystem final : public midiports::Backend
{
public:
    // No outputs, no inputs, and no port can be opened, so every lookup by name fails.
    juce::Array<juce::MidiDeviceInfo> getOutputs() override { return {}; }
    juce::Array<juce::MidiDeviceInfo> getInputs() override { return {}; }
    std::unique_ptr<midiports::Output> openOutput (const juce::String&) override { return {}; }
    std::unique_ptr<midiports::Input> openInput (const juce::String&, juce::MidiInputCallback*) override { return {}; }
    // Reporting false is what sets this apart from the fixture's empty bus: with no ports but a
    // MIDI system, "ports" succeeds and prints nothing, while here commands fail with the "no MIDI
    // system" message.
    bool hasMidiSystem() override { return false; }

    // Stands in for the MIDI service while it lives.
    struct Installed
    {
        // Replaces the process-wide backend for as long as this object lives.
        Installed() { midiports::setBackend (std::make_shared<NoMidiSystem>()); }
        ~Installed() { midiports::setBackend (previous); }
        // A default member initializer runs before the constructor body, so this captures the
        // backend in place before the constructor replaces it, and the destructor can put that one
        // back.
        std::shared_ptr<midiports::Backend> previous = midiports::currentBackend();
    };
};

// The commands run in this process: whatever they do to the store and the MIDI service must
// be undone when they return.
struct Cli : ::testing::Test
{
    // Presumably installs an empty bus as the backend, since TearDown compares the backend with
    // this object's bus to prove that no command leaves another backend installed.
    VirtualOutputs noPorts;
    // Restored only at the end of TearDown, after its checks, so the checks see what the command
    // left behind.
    StoreSnapshot saved;
    juce::String modesBefore;

    // Setting a mode that differs from the start-up mode makes the later comparison meaningful: a
    // command that quietly reset the store to its start-up mode would change the recorded XML and
    // fail TearDown.
    void SetUp() override
    {
        Vantry::getInstance()->setCtMode (CtMode (CtMode::samplitude)); // not the start-up mode
        modesBefore = Vantry::getInstance()->getImpl().modes.toXmlString();
    }

    void TearDown() override
    {
        // Each check is an EXPECT, so one leak does not hide the others, and the snapshot is still
        // restored.
        EXPECT_EQ (&midiports::backend(), &noPorts.getBus());
        EXPECT_EQ (Vantry::getInstance()->getImpl().modes.toXmlString(), modesBefore);
        EXPECT_EQ (sim::installedUnit(), nullptr);
        saved.restore();
    }
};
} // namespace

TEST_F (Cli, EncodePrintsTheStartUpTransfer)
{
    // With no options, the map that is encoded is the one the store starts with.
    const auto r = velmo ({ "encode" });
    EXPECT_EQ (r.code, 0);
    EXPECT_EQ (r.err, "");
    const auto lines = r.outLines();
    // One header line, then "8F 7F 7F", then 142 record lines (indices 2 to 143), then two closing
    // lines; the send test below relies on this layout.
    ASSERT_EQ (lines.size(), 146);
    EXPECT_EQ (lines[0], "F0 1D 03 00 65 00 02 7F F7");
    EXPECT_EQ (lines[1], "8F 7F 7F");
    EXPECT_EQ (lines[2], "9F 09 00"); // keys record, first byte 90
    EXPECT_EQ (lines[144], "8F 7F 7F");
    EXPECT_EQ (lines[145], "9E 7F 7F");
    // Also checks that the output ends in exactly one newline after the last line.
    EXPECT_TRUE (r.out.endsWith ("9E 7F 7F\n"));
}

TEST_F (Cli, EncodeAppliesPidThenModeThenFile)
{
    // Both the separate-value form "--pid 112" and the joined form "--pid=147" are accepted.
    EXPECT_EQ (velmo ({ "encode", "--pid", "112", "--mode", "User Defined" }).outLines()[0], "F0 1D 03 00 6E 00 07 7F F7");
    EXPECT_EQ (velmo ({ "encode", "--pid=147" }).outLines()[0], "F0 1D 03 01 13 00 02 7F F7");

    // A file saved in Logic with its fader in mode 0; its pid is the store's (never set: 0).
    auto file = juce::File::createTempFile (".velmo");
    file.replaceWithText ("<map mode=\"Logic\" btntogg=\"0\"><controls><control id=\"20\" fader-operating-mode=\"0\"/>"
                          "</controls></map>");
    // "--mode Reason" is given, but the file is applied after it, so the header that is checked
    // reflects the file's map and not the mode named on the command line.
    const auto r = velmo ({ "encode", "--mode", "Reason", "--file", file.getFullPathName() });
    // Deleted before the assertions, so a failing check leaves no temporary file behind.
    file.deleteFile();
    EXPECT_EQ (r.code, 0);
    EXPECT_EQ (r.outLines()[0], "F0 1D 03 00 00 60 03 7F F7");
}

TEST_F (Cli, UsageAndLoadErrors)
{
    struct Case { juce::StringArray args; int code; const char* err; };
    // Usage mistakes exit with 2 and failures to load exit with 1; every case must print nothing
    // to standard output.
    const Case cases[] = {
        { { "encode", "--mode", "cubas" }, 2,
          "velmo: unknown mode \"cubas\"; the modes are \"Nuendo\", \"Cubase\", \"Logic\", \"Samplitude\", "
          "\"Ableton Live\", \"Pro Tools\", \"User Defined\", \"Reason\"\n" },
        { { "encode", "--file", "/no/such/file.velmo" }, 1,
          "velmo: cannot load map: /no/such/file.velmo: Could not load mapping data\n" },
        { { "encode", "--pid", "12x" }, 2, "velmo: --pid takes a product id from 0 to 16383, not \"12x\"\n" },
        { { "encode", "--pid", "16384" }, 2, "velmo: --pid takes a product id from 0 to 16383, not \"16384\"\n" },
        { { "encode", "--pid" }, 2, "velmo: --pid needs a value; try velmo --help\n" },
        { { "encode", "--port", "X" }, 2, "velmo: unknown option --port; try velmo --help\n" },
        { { "send", "extra" }, 2, "velmo: unexpected argument \"extra\"; try velmo --help\n" },
        { { "identify" }, 2, "velmo: identify needs at least one port name\n" },
        { { "ports", "--simulate", "Tessel 9" }, 2,
          "velmo: Unknown model \"Tessel 9\": give a product name such as \"Tessel 4\"\n" },
    };
    // The same checks apply to every case, including the empty output; SCOPED_TRACE names the
    // arguments of any case that fails.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = velmo (c.args);
        EXPECT_EQ (r.code, c.code);
        EXPECT_EQ (r.err, c.err);
        EXPECT_EQ (r.out, "");
    }
}

// 16384 is one past the highest product id that is accepted, so it tests the upper edge of the
// range.
TEST_F (Cli, OptionConventions)
{
    struct Case { juce::StringArray args; int code; const char* out; const char* err; };
    const Case cases[] = {
        // "--" ends the options: names that begin with dashes, and a second "--", are names.
        { { "identify", "--", "--Tes Sel 5", "-vst", "--" }, 0, "103\tTessel 5\n2000\tUnknown\n2000\tUnknown\n", "" },
        { { "identify", "-" }, 0, "2000\tUnknown\n", "" },
        { { "encode", "--", "--mode" }, 2, "", "velmo: unexpected argument \"--mode\"; try velmo --help\n" },
        { { "identify", "-vst" }, 2, "", "velmo: unknown option -vst; try velmo --help\n" },
        { { "--version" }, 0, "velmo (Tessel Velmo) V1.18\n", "" },
        { { "--frobnicate" }, 2, "", "velmo: unknown option --frobnicate; try velmo --help\n" },
        { { "frobnicate" }, 2, "", "velmo: unknown command \"frobnicate\"; try velmo --help\n" },
    };
    // Each case compares both streams in full, so a command must not print anything extra, such as
    // help text, next to its error.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = velmo (c.args);
        EXPECT_EQ (r.code, c.code);
        EXPECT_EQ (r.out, c.out);
        EXPECT_EQ (r.err, c.err);
    }

    // After "--" no command takes anything for an option.
    for (auto& command : cli::commands())
    {
        // The check only rules out the "unknown option" error; commands may still reject the
        // argument for other reasons.
        const auto r = velmo ({ command.name, "--", "--no-such-option" });
        EXPECT_FALSE (r.err.contains ("unknown option")) << command.name << ": " << r.err;
    }
}

TEST_F (Cli, ArgumentsThatAreNotUtf8AreRepairedBeforeUse)
{
    std::string overlong;
    // "\xC0\xBB" is an overlong, and therefore invalid, UTF-8 sequence; it is repeated 16 times.
    for (int i = 0; i < 16; ++i)
        overlong += "\xC0\xBB";
    // The broken argument does not stop "version": it still exits with 0 and prints the same line
    // as "--version".
    auto r = velmoFromCommandLine ({ "version", overlong.c_str() });
    EXPECT_EQ (r.code, 0);
    EXPECT_EQ (r.out, "velmo (Tessel Velmo) V1.18\n");

    // A broken byte becomes one replacement character, which a pattern's '?' matches.
    // "\xFF#" once ran past the fuzzer's one-second limit on an overloaded machine.
    r = velmoFromCommandLine ({ "identify", "\xFF", "Tes\xFFSel 4", "\xE2\x82", "\xFF#" });
    EXPECT_EQ (r.code, 0);
    // The second name, "Tes\xFFSel 4", still identifies as Tessel 4; the other three names give
    // 2000 Unknown.
    EXPECT_EQ (r.out, "2000\tUnknown\n102\tTessel 4\n2000\tUnknown\n2000\tUnknown\n");

    // A trailing lone lead byte becomes U+FFFD (EF BF BD in UTF-8), so the error message quotes
    // the repaired text, and the name no longer matches "Logic".
    r = velmoFromCommandLine ({ "encode", "--mode", "Logic\xC0" });
    EXPECT_EQ (r.code, 2);
    EXPECT_TRUE (r.err.startsWith (juce::String::fromUTF8 ("velmo: unknown mode \"Logic\xEF\xBF\xBD\"")));
}

TEST_F (Cli, IdentifyPrintsIdAndName)
{
    // A port name, a product name with a space in it, a name in capitals padded with spaces, and
    // an empty string; output is one line per name, in the same order.
    const auto r = velmo ({ "identify", "QAVLO Rendo Pro XS Port 1", "Tessel 3", "Tes Sel 4", "  TESSEL 8X ", "" });
    EXPECT_EQ (r.code, 0);
    EXPECT_EQ (r.out, "130\tRendoPro XS\n2000\tUnknown\n102\tTessel 4\n151\tTessel 8X\n2000\tUnknown\n");
}

TEST_F (Cli, PortsListsOutputsThenInputs)
{
    // The fixture's bus has no ports, yet "ports" exits with 0 and prints nothing: an empty list
    // is not an error.
    auto r = velmo ({ "ports" });
    EXPECT_EQ (r.code, 0);
    EXPECT_EQ (r.out, "");

    // The simulated unit adds one port pair, named after product id 102 (which identify reports as
    // Tessel 4), listed once as an output and once as an input.
    r = velmo ({ "ports", "--simulate", "Tessel 4" });
    EXPECT_EQ (r.code, 0);
    const auto name = sim::SimulatedUnit::normalPortName (102);
    EXPECT_EQ (r.out, "out: " + name + "\nin: " + name + "\n");
}

TEST_F (Cli, SendReachesTheSimulatedUnitWithWhatEncodePrints)
{
    // The image is built from the record lines, indices 2 to 143. For a line such as "9F 09 00",
    // it takes the character at index 4 ('9') and the one at index 7 ('0'), so it appends "90".
    const auto encoded = velmo ({ "encode", "--mode", "Logic" }).outLines();
    juce::String image;
    for (int i = 2; i < 144; ++i)
        image << encoded[i].substring (4, 5) << encoded[i].substring (7, 8);

    const auto r = velmo ({ "send", "--simulate", "Tessel 5", "--mode", "Logic" });
    EXPECT_EQ (r.code, 0);
    EXPECT_EQ (r.err, "");
    // The unit reports the whole header with its spaces removed, then the image built above, so
    // send and encode must produce the same transfer for the same mode.
    EXPECT_EQ (r.out, "sim: transfer messages=146 header=" + encoded[0].removeCharacters (" ") + " image=" + image
                          + "\nDone!\n");
}

TEST_F (Cli, SendFailuresSendNothing)
{
    // With no --port and no unit on the bus, there is no device to send to.
    auto r = velmo ({ "send" });
    EXPECT_EQ (r.code, 1);
    EXPECT_EQ (r.err, "velmo: cannot send map: No device selected\n");

    // The port name with its letters lowered: looking up an output is case-sensitive, so it names
    // no existing device, and the unit receives nothing.
    const auto otherCase = sim::SimulatedUnit::normalPortName (102).toLowerCase();
    r = velmo ({ "send", "--simulate", "Tessel 4", "--port", otherCase });
    EXPECT_EQ (r.code, 1);
    EXPECT_EQ (r.err, "velmo: cannot send map: " + otherCase + ": device does not exist\n");
    EXPECT_EQ (r.out, ""); // the unit saw nothing

    // A unit of a model the editor does not support is no default device.
    r = velmo ({ "send", "--simulate", "Tessel 4S" });
    EXPECT_EQ (r.err, "velmo: cannot send map: No device selected\n");
    EXPECT_EQ (r.out, "");
}

// Each failure is one line naming what failed, and where; bad arguments keep exit code 2.
TEST_F (Cli, FailuresAreOneLineWithTheirExitCode)
{
    // TemporaryFile only picks a path; the directory is created here, and the checks at the end
    // expect it to stay empty.
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto missing = folder.getFile().getChildFile ("missing.velmo").getFullPathName();
    const auto picture = folder.getFile().getChildFile ("sheet.txt").getFullPathName();
    // Expected for every command that needs a MIDI port when the backend reports no MIDI system.
    const juce::String noMidi ("velmo: no MIDI system (ALSA sequencer) found\n");

    struct Case { juce::StringArray args; bool midiSystem; int code; juce::String err; };
    const Case cases[] {
        { { "show", "--file", "/nonexistent" }, true, 1, "velmo: cannot load map: /nonexistent: Could not load mapping data\n" },
        { { "send", "--file", missing }, true, 1, "velmo: cannot load map: " + missing + ": Could not load mapping data\n" },
        { { "show", "--mode", "Cubas" }, true, 2,
          "velmo: unknown mode \"Cubas\"; the modes are \"Nuendo\", \"Cubase\", \"Logic\", \"Samplitude\", "
          "\"Ableton Live\", \"Pro Tools\", \"User Defined\", \"Reason\"\n" },
        { { "sheet", "--mode", "Logic", "--out", picture }, true, 2,
          "velmo: --out takes a .png or .jpg file, not \"" + picture + "\"\n" },
        { { "send", "--port", "Gone" }, true, 1, "velmo: cannot send map: Gone: device does not exist\n" },
        { { "ports" }, false, 1, noMidi },
        { { "send", "--mode", "Logic" }, false, 1, noMidi },
        { { "upgrade", "tessel4_v2.bin", "--pid", "102" }, false, 1, noMidi },
        // Arguments are looked at first.
        { { "upgrade", "tessel4_v2.bin", "--pid", "x" }, false, 2, "velmo: --pid takes a product id from 0 to 16383, not \"x\"\n" },
        // Commands that need no MIDI port do not ask for one.
        { { "show", "--file", missing }, false, 1, "velmo: cannot load map: " + missing + ": Could not load mapping data\n" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" ") + (c.midiSystem ? "" : " (no MIDI system)"));
        // Held in an optional, so the no-MIDI backend is installed only for cases that ask for it
        // and is removed when each iteration ends.
        std::optional<NoMidiSystem::Installed> noMidiSystem;
        if (! c.midiSystem)
            noMidiSystem.emplace();
        const auto r = velmo (c.args);
        EXPECT_EQ (r.code, c.code);
        EXPECT_EQ (r.err, c.err);
        EXPECT_EQ (r.out, "");
    }
    // None of the failing commands created a file: not the missing map, and not the refused sheet
    // picture.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // A simulated unit brings its own MIDI service.
    NoMidiSystem::Installed noMidiSystem;
    const auto r = velmo ({ "ports", "--simulate", "Tessel 4" });
    EXPECT_EQ (r.code, 0);
    EXPECT_EQ (r.err, "");
    EXPECT_TRUE (r.out.startsWith ("out: ")) << r.out;
}

// A plain TEST, outside the Cli fixture, so its own backend checks do not apply.
TEST (MidiSystem, TheSystemBackendFindsNoSequencerWhereThereIsNone)
{
    // Machines with a sequencer device may still refuse it; without one there is surely none.
    if (! juce::File ("/dev/snd/seq").exists())
    {
        // Runs only where the sequencer device file is absent; elsewhere the test checks nothing.
        EXPECT_FALSE (midiports::makeJuceBackend()->hasMidiSystem());
    }
}

TEST_F (Cli, ModesAndModelsInAnyLetterCase)
{
    EXPECT_EQ (velmo ({ "encode", "--mode", "ableton LIVE" }).out, velmo ({ "encode", "--mode", "Ableton Live" }).out);
    EXPECT_EQ (velmo ({ "show", "--mode", "pro tools" }).out, velmo ({ "show", "--mode", "Pro Tools" }).out);
    // Shows that "pro tools" really changes the output, compared with no mode at all.
    EXPECT_NE (velmo ({ "show", "--mode", "pro tools" }).out, velmo ({ "show" }).out);

    // Help lists both.
    const juce::String modes ("Modes (--mode SLUG, any letter case): \"Nuendo\", \"Cubase\", \"Logic\", \"Samplitude\", "
                              "\"Ableton Live\", \"Pro Tools\", \"User Defined\", \"Reason\"\n");
    const juce::String models ("Models (--model NAME, any letter case): \"Tessel 3\", \"Tessel 4\", \"Tessel 5\", "
                               "\"Tessel 6\", \"Tessel 8\"\n");
    const auto help = velmo ({ "--help" });
    EXPECT_EQ (help.code, 0);
    // Modes and models appear together, each as a whole line, in the full help.
    EXPECT_TRUE (help.out.contains ("\n" + modes + models)) << help.out;
    EXPECT_EQ (velmo ({ "help" }).out, help.out);

    auto r = velmo ({ "help", "sheet" });
    EXPECT_EQ (r.code, 0);
    EXPECT_TRUE (r.out.startsWith ("Usage:\n  velmo sheet ")) << r.out;
    // A command's help ends with both lists; "sheet" takes a mode, and models are listed as well.
    EXPECT_TRUE (r.out.endsWith ("\n\n" + modes + models)) << r.out;
    r = velmo ({ "help", "identify" });
    // Identify's help starts with the bare "Usage:" line and lists neither modes nor models.
    EXPECT_EQ (r.out.upToFirstOccurrenceOf ("\n", false, false), "Usage:");
    EXPECT_FALSE (r.out.contains ("Modes") || r.out.contains ("Models")) << r.out;
    // For each command, the first usage line (with its newline) from its own help must also appear
    // in the full help.
    for (auto& command : cli::commands())
        EXPECT_TRUE (help.out.contains (velmo ({ "help", command.name }).out.fromFirstOccurrenceOf ("Usage:\n", false, false)
                                            .upToFirstOccurrenceOf ("\n", true, false)))
            << command.name;

    r = velmo ({ "help", "nope" });
    EXPECT_EQ (r.code, 2);
    EXPECT_EQ (r.err, "velmo: unknown command \"nope\"; try velmo --help\n");
}

TEST_F (Cli, HistoryHelpNamesThisSystemsFolder)
{
#if JUCE_WINDOWS
    // Each system expects its own state folder in the help, and the other system's variable must
    // not appear.
    const juce::String folder ("(kept in %LOCALAPPDATA%\\tessel-velmo)"), otherSystems ("XDG_STATE_HOME");
#else
    const juce::String folder ("(kept in $XDG_STATE_HOME/tessel-velmo)"), otherSystems ("LOCALAPPDATA");
#endif
    for (const auto& help : { velmo ({ "help", "history" }), velmo ({ "--help" }) })
    {
        EXPECT_EQ (help.code, 0);
        EXPECT_TRUE (help.out.contains (folder)) << help.out;
        EXPECT_FALSE (help.out.contains (otherSystems)) << help.out;
    }
}

TEST_F (Cli, ShowNamesCarryNoLeadingBlank)
{
    int indented = 0;
    // Goes through every selectable mode and counts the summary names that start with a blank.
    for (int m = 0; m < CtMode::numSelectable; ++m)
    {
        for (const auto& c : summariseControls (CtMap (CtMode (m))))
            indented += c.name.startsWithChar (' ') ? 1 : 0;
        // The name is the last tab-separated field of each "show" line; none may start with a
        // blank, even where the summary name does.
        for (auto& line : velmo ({ "show", "--mode", CtMode::slugForType (m) }).outLines())
            EXPECT_FALSE (line.fromLastOccurrenceOf ("\t", false, false).startsWithChar (' ')) << line;
    }
    EXPECT_GT (indented, 0); // the editor's own names do carry them
}
