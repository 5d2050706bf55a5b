/*
 * Keeps the list of commands and dispatches the tool's arguments to them. The first call to
 * commands() puts help and version at the front of the list and then has registerCommands append
 * the rest, so the help text always begins with those two. run takes the first argument as the
 * command name and answers --help, -h and --version itself. Otherwise it hands the remaining
 * arguments to the matching command and returns that command's exit code, or 2 for an unknown
 * name. runCommandLine first turns the raw argv bytes into strings.
 */
#include "CliCommands.h"
#include "Utf8Text.h"
#include "commands/CommandSupport.h"

#include <ostream>

namespace cli
{
namespace
{
std::vector<Command>& registry()
{
    // The vector is made on its first use, so it exists whenever addCommand or commands() first
    // reaches it.
    static std::vector<Command> all;
    return all;
}

int printVersion (const juce::StringArray&, Streams& s)
{
    s.out << "velmo (Tessel Velmo) V1.18" << std::endl;
    return 0;
}

const Command* findCommand (const juce::String& name)
{
    // The lookup goes through commands() rather than the registry, so the built-ins are in place
    // before it. The match is exact and case-sensitive, and the first command with that name wins.
    for (auto& c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

juce::String usageLine (const Command& c) { return "  " + c.usage.paddedRight (' ', 56) + " " + c.summary + "\n"; }

// What --mode and --model take, one line each.
juce::String modesLine() { return "Modes (--mode SLUG, any letter case): " + modeList() + "\n"; }
juce::String modelsLine() { return "Models (--model NAME, any letter case): " + modelList() + "\n"; }

int printHelp (const juce::StringArray& args, Streams& s)
{
    if (args.isEmpty())
    {
        s.out << helpText() << std::flush;
        return 0;
    }
    const auto* command = findCommand (args[0]);
    // Two or more names, or an unknown one, print a message and give exit code 2, the same code as
    // an unknown command to run.
    if (args.size() > 1)
        s.err << "velmo: help takes one command name; try velmo --help" << std::endl;
    else if (command == nullptr)
        s.err << "velmo: unknown command \"" << args[0] << "\"; try velmo --help" << std::endl;
    if (args.size() > 1 || command == nullptr)
        return 2;
    juce::String text ("Usage:\n" + usageLine (*command));
    // A blank line goes before the mode and model lists only when the command's usage names one of
    // their options.
    if (command->usage.contains ("--mode") || command->usage.contains ("--model"))
        text << "\n";
    if (command->usage.contains ("--mode"))
        text << modesLine();
    if (command->usage.contains ("--model"))
        text << modelsLine();
    s.out << text << std::flush;
    return 0;
}

void addBuiltins()
{
    // The guard keeps the built-ins and the registered commands from being added again on later
    // calls to commands().
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& all = registry();
    // Inserting version and then help at the front leaves help first and version second.
    all.insert (all.begin(), { "version", "velmo version", "print the program's version (also --version)", printVersion });
    all.insert (all.begin(), { "help", "velmo help [COMMAND]", "print this text, or one command's (also --help)", printHelp });
    registerCommands();
}
} // namespace

void addCommand (Command c) { registry().push_back (std::move (c)); }

const std::vector<Command>& commands()
{
    addBuiltins();
    return registry();
}

juce::String helpText()
{
    juce::String text ("velmo: the Tessel Velmo command-line tool\n\nUsage:\n");
    for (auto& c : commands())
        text << usageLine (c);
    text << "\n" << modesLine() << modelsLine();
    text << "\nEvery command also takes --simulate MODEL (a model name such as \"Tessel 4\"): a simulated\n"
            "keyboard of that model on a virtual MIDI bus then stands in for the system's MIDI ports.\n"
            "With --simulate \"MODEL:half-written\" the unit starts as an interrupted upgrade leaves it,\n"
            "in firmware-upgrade mode; \"MODEL:plugged-after=MS\" plugs it in MS milliseconds after the\n"
            "start, \"MODEL:unplugged-after=MS\" pulls it out then, whatever it is doing.\n"
            "With --play SCRIPT the simulated unit plays once the command listens to it (velmo monitor,\n"
            "velmo send --verify): actions separated by \";\", each a caption as velmo show prints it\n"
            "(press and release a button), CAPTION=VALUE (move the fader, knob, a wheel or a pedal to\n"
            "0-127), \"key NOTE\" (play key 0-127), \"unplug\" or \"plug\", as in\n"
            "--play \"Play;Fader=100;key 60;unplug;plug;Stop\".\n"
            "velmo monitor and velmo send --verify wait for a keyboard that is not there yet and follow\n"
            "it out and back in, saying \"velmo: PORT: disconnected\" and \"velmo: PORT: connected\" on\n"
            "standard error.\n"
            "A \"--\" ends the options: what follows is taken as it stands, such as a port name that\n"
            "begins with a dash (velmo identify -- -odd-name).\n";
    return text;
}

juce::StringArray helpListLines() { return { modesLine().trimEnd(), modelsLine().trimEnd() }; }

int run (const juce::StringArray& args, Streams& s)
{
    // With no arguments the tool runs help, which prints the full help text and returns exit code
    // 0.
    const auto name = args.isEmpty() ? juce::String ("help") : args[0];
    if (name == "--help" || name == "-h")
        return printHelp ({}, s);
    if (name == "--version")
        return printVersion (args, s);

    if (const auto* c = findCommand (name))
    {
        juce::StringArray rest (args);
        rest.remove (0);
        return c->run (rest, s);
    }

    // A name with a leading dash is reported as an unknown option, anything else as an unknown
    // command; both give exit code 2.
    if (name.startsWithChar ('-'))
        s.err << "velmo: unknown option " << name << "; try velmo --help" << std::endl;
    else
        s.err << "velmo: unknown command \"" << name << "\"; try velmo --help" << std::endl;
    return 2;
}

int runCommandLine (int argc, const char* const* argv, Streams& s)
{
    // The bytes of an argument can be anything; JUCE must only ever see valid UTF-8.
    juce::StringArray args;
    // Starting at 1 skips argv[0], the program's name.
    for (int i = 1; i < argc; ++i)
        args.add (utf8text::toString (argv[i]));
    return run (args, s);
}
} // namespace cli
