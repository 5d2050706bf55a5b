#include "AppProcess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

// What the editor's command line asks for is done, or the start ends before any window with
// exit code 2: never a start on the system's MIDI in place of what was asked for, and never a
// hand-over of a command line the running editor could not follow either.
using namespace apptest;

namespace
{
const juce::String editorTitle ("Tessel Velmo V1.18");

struct StartOptions : ::testing::Test
{
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile();
    std::optional<ScopedEnvironmentVariable> settingsRoot, runtimeDir;
    juce::ChildProcess editor;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        folder.createDirectory();
        settingsRoot.emplace ("VELMO_SETTINGS_ROOT", folder.getChildFile ("settings").getFullPathName());
        const auto runtime = folder.getChildFile ("runtime");
        ::mkdir (runtime.getFullPathName().toRawUTF8(), 0700);
        runtimeDir.emplace ("XDG_RUNTIME_DIR", runtime.getFullPathName());
    }
    void TearDown() override
    {
        stopProcess (editor);
        runtimeDir.reset();
        settingsRoot.reset();
        folder.deleteRecursively();
    }
};

struct Outcome
{
    juce::uint32 code = 1000;
    juce::String output;
};

// What the program wrote, without what a debug build of JUCE adds to standard error of its own
// accord: its version at load time and the X errors it logs.
juce::String withoutJucesDebugLines (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    lines.strings.removeIf ([] (const juce::String& line) { return line.startsWith ("JUCE v") || line.startsWith ("ERROR: X returned"); });
    lines.removeEmptyStrings();
    return lines.isEmpty() ? juce::String() : lines.joinIntoString ("\n") + "\n";
}

Outcome runToTheEnd (const juce::StringArray& command, int streams)
{
    juce::ChildProcess p;
    if (! p.start (command, streams))
        return {};
    Outcome o;
    o.output = withoutJucesDebugLines (p.readAllProcessOutput());
    if (! p.waitForProcessToFinish (60000))
        p.kill();
    o.code = p.getExitCode();
    return o;
}
} // namespace

TEST_F (StartOptions, ACommandLineItCannotFollowEndsTheStartWithExitCodeTwoBeforeAnyWindow)
{
    const juce::String app = VELMO_APP_PATH;
    struct Case
    {
        juce::StringArray command;
        juce::String error;   // the whole of standard error
    };
    const Case cases[] {
        { { app, "--simulate", "No Such Model" }, "Tessel Velmo: Unknown model \"No Such Model\": give a product name such as \"Tessel 4\"\n" },
        { { app, "--bogus" }, "Tessel Velmo: unknown option --bogus; try tessel-velmo --help\n" },
        { { app, "--simulate=Tessel 4:nonsense" }, "Tessel Velmo: A simulated unit can start \"half-written\", \"plugged-after=MS\" or \"unplugged-after=MS\", not \"nonsense\"\n" },
        { { app, "--simulate", "Tessel 4", "--scale=9" },
          "Tessel Velmo: --scale takes a factor from 0.5 to 4, such as 2, 1.5 or 150%, not \"9\"; try tessel-velmo --help\n" },
        // Bytes that are not UTF-8 are named as they were repaired, never read past.
        { { "/bin/sh", "-c", "exec \"$0\" \"$(printf '\\300\\273x')\"", app },
          "Tessel Velmo: unexpected argument \"" + juce::String::fromUTF8 ("\xEF\xBF\xBD\xEF\xBF\xBDx")
              + "\": the editor takes options only; try tessel-velmo --help\n" },
    };
    const auto check = [&]
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (c.command.joinIntoString (" "));
            const auto refused = runToTheEnd (c.command, juce::ChildProcess::wantStdErr);
            EXPECT_EQ (refused.code, 2u);
            EXPECT_EQ (refused.output, c.error);
        }
    };

    // With no editor running: none opens.
    check();
    EXPECT_TRUE (windowsTitled (editorTitle).isEmpty());

    // With one running: it is handed nothing, and the launch still fails.
    ASSERT_TRUE (editor.start ({ app, "--simulate", "Tessel 4" }, 0));
    ASSERT_TRUE (waitFor ([] { return windowsTitled (editorTitle).size() == 1; }));
    const auto window = windowsTitled (editorTitle)[0];
    check();
    EXPECT_EQ (windowsTitled (editorTitle), juce::StringArray (window));

    // Help and the version print and end the launch at once, handing nothing over either.
    const auto help = runToTheEnd ({ app, "--help" }, juce::ChildProcess::wantStdOut);
    EXPECT_EQ (help.code, 0u);
    EXPECT_TRUE (help.output.startsWith ("Usage: tessel-velmo")) << help.output;
    const auto version = runToTheEnd ({ app, "--version" }, juce::ChildProcess::wantStdOut);
    EXPECT_EQ (version.code, 0u);
    EXPECT_EQ (version.output, "tessel-velmo (Tessel Velmo) V1.18\n");

    ASSERT_TRUE (waitUntilShown (window));
    EXPECT_TRUE (quitWithEscape (editor, window));
}

// Started from a desktop menu, standard error goes to a log nobody reads: a box says it too.
TEST_F (StartOptions, WithoutATerminalABoxSaysWhyTheEditorCannotStart)
{
    const auto errors = folder.getChildFile ("stderr.txt");
    ASSERT_TRUE (editor.start ({ "/bin/sh", "-c", "exec \"$0\" --bogus 2>\"$1\" </dev/null", VELMO_APP_PATH, errors.getFullPathName() }, 0));
    ASSERT_TRUE (waitFor ([] { return windowsTitled ("Tessel Velmo").size() == 1; })) << errors.loadFileAsString();
    const auto box = windowsTitled ("Tessel Velmo")[0];
    // It has its title a moment before it is on the screen.
    EXPECT_TRUE (waitFor ([] { return run ({ "xdotool", "search", "--onlyvisible", "--name", "^Tessel Velmo$" }).isNotEmpty(); }));
    EXPECT_TRUE (windowsTitled (editorTitle).isEmpty());
    EXPECT_EQ (withoutJucesDebugLines (errors.loadFileAsString()), "Tessel Velmo: unknown option --bogus; try tessel-velmo --help\n");
    screenshot ("start-refused.png");

    // Return dismisses it, and the launch ends as it would from a terminal.
    ASSERT_TRUE (waitFor ([&]
    {
        run ({ "xdotool", "windowfocus", "--sync", box });
        run ({ "xdotool", "key", "--window", box, "Return" });
        return editor.waitForProcessToFinish (5000);
    }, 60000));
    EXPECT_EQ (editor.getExitCode(), 2u) << errors.loadFileAsString();
    EXPECT_TRUE (windowsTitled (editorTitle).isEmpty());
}
