#pragma once

#include "CliCommands.h"
#include "StoreSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <memory>

namespace cli
{
// A command's arguments: options that take a value ("--name value" or "--name=value"),
// switches that take none ("--name"), and the plain arguments, which follow "--" where they
// begin with a dash. Every command also takes --simulate MODEL, and with it --play SCRIPT.
struct Options
{
    std::map<juce::String, juce::String> values;
    juce::StringArray switches; // those given
    juce::StringArray plain;
    juce::String error; // not empty when the arguments cannot be used

    bool has (const juce::String& name) const { return values.count (name) != 0; }
    juce::String get (const juce::String& name) const { return has (name) ? values.at (name) : juce::String(); }
    bool isSet (const juce::String& switchName) const { return switches.contains (switchName); }
};

// Anything that begins with a dash (but a lone "-") before a "--" is an option.
Options parseOptions (const juce::StringArray& args, juce::StringArray valueOptions, bool takesPlainArguments,
                      const juce::StringArray& switchOptions = {});

// Parses the arguments, installs the simulation that --simulate asks for (for the command's
// duration only) and has it play the --play script once the body opens the unit's input port,
// then runs the body. Bad arguments or script: a message and exit code 2.
int runCommand (const juce::StringArray& args, Streams&, const juce::StringArray& valueOptions,
                bool takesPlainArguments, const std::function<int (const Options&, Streams&)>& body,
                const juce::StringArray& switchOptions = {});

// The store as the editor has it after start-up for one command; what it held before comes
// back afterwards, so commands run in-process leave it as they found it.
class StoreSession
{
public:
    StoreSession() { resetStoreToStartState(); }
    ~StoreSession() { saved.restore(); }

private:
    StoreSnapshot saved;
};

// Reads --pid, if given, into pid. Returns 0 to go on, or exit code 2 after saying why.
int readPid (const Options&, Streams&, int& pid);

// Applies --pid, then --mode, then --file to the store. Returns 0 to go on, or the exit code:
// 2 for an unusable product id or mode name, 1 when the file does not load.
int prepareStore (const Options&, Streams&);

// A map comes from a file or is a mode's factory map, not both. Returns 0 to go on, or exit
// code 2 after saying why.
int checkOneMapSource (const Options&, Streams&);

// A failure, as one line on standard error: "velmo: <what failed>: <where>: <reason>", where
// is the file or port concerned (left out when there is none). Returns exit code 1.
int fail (Streams&, const juce::String& whatFailed, const juce::String& where, const juce::String& reason);

// Returns 0 when the MIDI service is there, or 1 after saying that the machine has none.
int requireMidiSystem (Streams&);

// The mode slugs and the keyboard models, each quoted, joined with commas.
juce::String modeList();
juce::String modelList();
// The mode of that slug, any letter case; -1 when it names none.
int modeNamed (const juce::String& slug);
// The product id of a keyboard model the editor draws, any letter case; 0 when it names none.
int modelNamed (const juce::String& name);
// The models, in the editor's model selector's order.
const std::vector<int>& keyboardModels();

// A MIDI message as upper-case two-digit hex bytes separated by single blanks.
juce::String hexBytes (const juce::MidiMessage&);
} // namespace cli
