#include "CliCommands.h"
#include "Utf8Text.h"

#include <ostream>

namespace cli
{
namespace
{
std::vector<Command>& registry()
{
    static std::vector<Command> all;
    return all;
}

int printVersion (const juce::StringArray&, Streams& s)
{
    s.out << "velmo (Tessel Velmo) V1.18" << std::endl;
    return 0;
}

int printHelp (const juce::StringArray&, Streams& s)
{
    s.out << helpText() << std::flush;
    return 0;
}

void addBuiltins()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& all = registry();
    all.insert (all.begin(), { "version", "velmo version", "print the program's version (also --version)", printVersion });
    all.insert (all.begin(), { "help", "velmo help", "print this text (also --help)", printHelp });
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
        text << "  " << c.usage.paddedRight (' ', 56) << " " << c.summary << "\n";
    text << "\nEvery command also takes --simulate MODEL (a model name such as \"Tessel 4\"): a simulated\n"
            "keyboard of that model on a virtual MIDI bus then stands in for the system's MIDI ports.\n"
            "With --simulate \"MODEL:half-written\" the unit starts as an interrupted upgrade leaves it,\n"
            "in firmware-upgrade mode.\n"
            "A \"--\" ends the options: what follows is taken as it stands, such as a port name that\n"
            "begins with a dash (velmo identify -- -odd-name).\n";
    return text;
}

int run (const juce::StringArray& args, Streams& s)
{
    const auto name = args.isEmpty() ? juce::String ("help") : args[0];
    if (name == "--help" || name == "-h")
        return printHelp (args, s);
    if (name == "--version")
        return printVersion (args, s);

    for (auto& c : commands())
        if (c.name == name)
        {
            juce::StringArray rest (args);
            rest.remove (0);
            return c.run (rest, s);
        }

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
    for (int i = 1; i < argc; ++i)
        args.add (utf8text::toString (argv[i]));
    return run (args, s);
}
} // namespace cli
