/*
 * Shared helpers for the commands: the lists and lookups of selectable modes and keyboard models,
 * option parsing, error lines, and preparing the store from --pid, --mode and --file. runCommand
 * is the usual way in. It parses the options, installs a simulated unit for --simulate and starts
 * its --play script, then runs the command body, and the simulation is taken away again when it
 * returns. These helpers return 2 for a usage error and 1 for a failure.
 */
#include "CommandSupport.h"
#include "MidiPorts.h"
#include "Simulation.h"
#include "qavlo_Product.h"

#include <ostream>

namespace cli
{
namespace
{
// Installs the simulation for one command and takes it away again.
class ScopedSimulation
{
public:
    // Remembers whether the install worked, so the destructor removes only a simulation this
    // object installed.
    juce::Result install (const juce::String& model, std::ostream& report)
    {
        auto result = sim::installSimulation (model, report);
        installed = result.wasOk();
        return result;
    }
    ~ScopedSimulation()
    {
        if (installed)
            sim::removeSimulation();
    }

private:
    bool installed = false;
};

// A lone "-" counts as a plain argument, not an option.
bool isOption (const juce::String& arg) { return arg.startsWithChar ('-') && arg != "-"; }
} // namespace

juce::String modeList()
{
    juce::StringArray slugs;
    // Modes are numbered 0 to numSelectable - 1, and modeNamed walks the same numbering, so the
    // index it returns is the mode's number.
    for (int m = 0; m < CtMode::numSelectable; ++m)
        slugs.add ("\"" + CtMode::slugForType (m) + "\"");
    return slugs.joinIntoString (", ");
}

const std::vector<int>& keyboardModels()
{
    static const std::vector<int> models { qavlo::Product::tessel3, qavlo::Product::tessel4, qavlo::Product::tessel5,
                                           qavlo::Product::tessel6, qavlo::Product::tessel8 };
    return models;
}

juce::String modelList()
{
    juce::StringArray names;
    for (auto pid : keyboardModels())
        names.add ("\"" + qavlo::Product::getName ((qavlo::Product::PID) pid) + "\"");
    return names.joinIntoString (", ");
}

// The slug is matched regardless of letter case. It returns -1 for an unknown slug, which
// prepareStore reports as a usage error.
int modeNamed (const juce::String& slug)
{
    for (int m = 0; m < CtMode::numSelectable; ++m)
        if (CtMode::slugForType (m).equalsIgnoreCase (slug))
            return m;
    return -1;
}

// Spaces around the name are ignored and letter case does not matter. The result 0 means no model
// of keyboardModels matched.
int modelNamed (const juce::String& name)
{
    for (auto pid : keyboardModels())
        if (qavlo::Product::getName ((qavlo::Product::PID) pid).equalsIgnoreCase (name.trim()))
            return pid;
    return 0;
}

int fail (Streams& s, const juce::String& whatFailed, const juce::String& where, const juce::String& reason)
{
    // The line reads "velmo: WHAT: WHERE: REASON", without the WHERE part when it is empty. The 1
    // returned is the exit code for the caller to pass on.
    juce::String line ("velmo: " + whatFailed + ": ");
    if (where.isNotEmpty())
        line << where << ": ";
    // One line, whatever the reason's text holds.
    line << reason.replaceCharacters ("\r\n", "  ").trim();
    s.err << line << std::endl;
    return 1;
}

int requireMidiSystem (Streams& s)
{
    if (midiports::backend().hasMidiSystem())
        return 0;
    s.err << "velmo: no MIDI system (ALSA sequencer) found" << std::endl;
    return 1;
}

Options parseOptions (const juce::StringArray& args, juce::StringArray valueOptions, bool takesPlainArguments,
                      const juce::StringArray& switchOptions)
{
    // valueOptions is a copy, so every command accepts --simulate and --play on top of its own
    // options without the caller's list changing.
    valueOptions.add ("--simulate");
    valueOptions.add ("--play");
    Options o;
    bool optionsEnded = false;
    for (int i = 0; i < args.size() && o.error.isEmpty(); ++i)
    {
        const auto& arg = args[i];
        // "--" ends the options, so that plain arguments may begin with a dash.
        if (arg == "--" && ! optionsEnded)
        {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || ! isOption (arg))
        {
            if (takesPlainArguments)
                o.plain.add (arg);
            else
                o.error = "unexpected argument \"" + arg + "\"";
            continue;
        }

        // A value comes after "=" or in the next argument. With "=", only the text up to the first
        // "=" is the name, so "--file=a=b" gives --file the value "a=b". A value option given as
        // the last argument is an error, and the loop stops at the first error.
        const bool inlineValue = arg.containsChar ('=');
        const auto name = inlineValue ? arg.upToFirstOccurrenceOf ("=", false, false) : arg;
        // A repeated switch is kept once. For a value option given twice, the later value wins.
        if (switchOptions.contains (name))
        {
            if (inlineValue)
                o.error = name + " takes no value";
            else
                o.switches.addIfNotAlreadyThere (name);
        }
        else if (! valueOptions.contains (name))
            o.error = "unknown option " + name;
        else if (inlineValue)
            o.values[name] = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < args.size())
            o.values[name] = args[++i];
        else
            o.error = name + " needs a value";
    }
    return o;
}

int runCommand (const juce::StringArray& args, Streams& s, const juce::StringArray& valueOptions,
                bool takesPlainArguments, const std::function<int (const Options&, Streams&)>& body,
                const juce::StringArray& switchOptions)
{
    const auto options = parseOptions (args, valueOptions, takesPlainArguments, switchOptions);
    // Parse errors are usage errors: exit code 2 and a pointer to the help.
    if (options.error.isNotEmpty())
    {
        s.err << "velmo: " << options.error << "; try velmo --help" << std::endl;
        return 2;
    }

    // The simulation object is declared before the body runs, so after a successful install its
    // destructor removes the simulation on every return, including the body's.
    ScopedSimulation simulation;
    if (options.has ("--simulate"))
    {
        const auto result = simulation.install (options.get ("--simulate"), s.out);
        if (result.failed())
        {
            s.err << "velmo: " << result.getErrorMessage() << std::endl;
            return 2;
        }
    }
    if (options.has ("--play"))
    {
        // The unit starts playing once the command opens its input port.
        auto* unit = options.has ("--simulate") ? sim::installedUnit() : nullptr;
        // --play without --simulate is refused with exit code 2, and so is a script the unit
        // rejects.
        const auto result = unit != nullptr ? unit->play (options.get ("--play"))
                                            : juce::Result::fail ("--play needs --simulate MODEL: only a simulated unit plays a script");
        if (result.failed())
        {
            s.err << "velmo: " << result.getErrorMessage() << std::endl;
            return 2;
        }
    }
    return body (options, s);
}

int readPid (const Options& o, Streams& s, int& pid)
{
    if (! o.has ("--pid"))
        return 0;

    // Product ids travel in two 7-bit bytes.
    const auto text = o.get ("--pid").trim();
    // The id must be at most five digits and no more than 16383 = 2^14 - 1, the most two 7-bit
    // bytes hold. The length check stops an overlong digit string before getIntValue reads it, and
    // a sign or an inner space fails containsOnly.
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 5 || text.getIntValue() > 16383)
    {
        s.err << "velmo: --pid takes a product id from 0 to 16383, not \"" << o.get ("--pid") << "\"" << std::endl;
        return 2;
    }
    pid = text.getIntValue();
    return 0;
}

int prepareStore (const Options& o, Streams& s)
{
    int pid = 0;
    if (const int failure = readPid (o, s, pid))
        return failure;

    // Both --pid and --mode are checked before the store is touched, so a bad value returns with
    // the store unchanged.
    const int mode = o.has ("--mode") ? modeNamed (o.get ("--mode")) : -1;
    if (o.has ("--mode"))
    {
        if (mode < 0)
        {
            s.err << "velmo: unknown mode \"" << o.get ("--mode") << "\"; the modes are " << modeList() << std::endl;
            return 2;
        }
    }

    auto& store = *Vantry::getInstance();
    if (o.has ("--pid"))
        store.setPID ((qavlo::PID_S) pid);
    if (mode >= 0)
        store.setCtMode (CtMode (mode));
    if (o.has ("--file"))
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (o.get ("--file"));
        const auto result = store.openFile (file);
        if (result.failed())
            return fail (s, "cannot load map", file.getFullPathName(), result.getErrorMessage());
    }
    return 0;
}

// A map comes from a file or from a mode; giving both is a usage error with exit code 2.
int checkOneMapSource (const Options& o, Streams& s)
{
    if (! (o.has ("--file") && o.has ("--mode")))
        return 0;
    s.err << "velmo: give --file or --mode, not both" << std::endl;
    return 2;
}

juce::String hexBytes (const juce::MidiMessage& m)
{
    return juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase();
}
} // namespace cli
