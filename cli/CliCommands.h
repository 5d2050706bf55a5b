#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <iosfwd>

// The velmo commands, callable from the tool's main and from tests alike.
namespace cli
{
struct Streams
{
    std::ostream& out;
    std::ostream& err;
};

using CommandFn = std::function<int (const juce::StringArray& args, Streams&)>;

struct Command
{
    juce::String name;
    juce::String usage;
    juce::String summary;
    CommandFn run;
};

// The order of registration is the order of the help text.
void addCommand (Command);
// Registers every command beyond help and version (AllCommands.cpp lists them).
void registerCommands();
const std::vector<Command>& commands();

// Runs the tool: args without the program name. Returns the exit code.
int run (const juce::StringArray& args, Streams&);
// Runs the tool on main's arguments as the system passed them (argv[0] is the program).
int runCommandLine (int argc, const char* const* argv, Streams&);

juce::String helpText();
// The lines of the help text that each stand alone (a list of names), unlike its prose,
// whose lines are wrapped sentences.
juce::StringArray helpListLines();
} // namespace cli
