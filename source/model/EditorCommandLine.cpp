/*
 * Holds the command line's option and environment tables, turns them into the --help text with a
 * greedy word wrapper, and parses arguments into StartOptions. Parsing first scans for a help
 * flag, then reads each option with its value in either form, stopping at the first problem. It
 * then checks how the options fit together, but not when there is already an error or --version
 * was given.
 */
#include "EditorCommandLine.h"
#include "DesktopScale.h"
#include "qavlo_Product.h"

namespace editorcli
{
namespace
{
// Quotes each of the five listed product ids' names and joins them with ", " for the --simulate
// description.
juce::String modelNames()
{
    juce::StringArray names;
    for (auto pid : { qavlo::Product::tessel3, qavlo::Product::tessel4, qavlo::Product::tessel5, qavlo::Product::tessel6,
                      qavlo::Product::tessel8 })
        names.add ("\"" + qavlo::Product::getName (pid) + "\"");
    return names.joinIntoString (", ");
}

// Words wrapped to lines of at most width characters, each line after the indent.
juce::String wrapped (const juce::String& text, int indent, int width)
{
    // Runs of spaces yield empty tokens, which are dropped. A word is never split, so a single
    // word longer than the width still gets a line of its own.
    juce::StringArray words;
    words.addTokens (text, " ", "");
    words.removeEmptyStrings();
    juce::String out, line;
    for (auto& word : words)
    {
        // With indent 6 and a 70-character line, a 3-letter word gives 6 + 70 + 1 + 3 = 80 > 79,
        // so the line is flushed first. The emptiness check keeps a first word from flushing a
        // blank line.
        if (line.isNotEmpty() && indent + line.length() + 1 + word.length() > width)
        {
            out << juce::String::repeatedString (" ", indent) << line << "\n";
            line.clear();
        }
        line << (line.isEmpty() ? "" : " ") << word;
    }
    if (line.isNotEmpty())
        out << juce::String::repeatedString (" ", indent) << line << "\n";
    return out;
}
} // namespace

const std::vector<Entry>& options()
{
    // Built once, on the first call, and shared by helpText and any other reader.
    static const std::vector<Entry> table {
        { "--simulate", "MODEL",
          "A simulated keyboard of that model on a virtual MIDI bus stands in for the system's MIDI ports, so the "
          "editor can be tried without hardware. Models: " + modelNames() + ". \"MODEL:half-written\" starts it in "
          "firmware-upgrade mode, as an interrupted upgrade leaves it; \"MODEL:plugged-after=MS\" plugs it in MS "
          "milliseconds after start-up, \"MODEL:unplugged-after=MS\" pulls it out then." },
        { "--play", "SCRIPT",
          "With --simulate: the simulated keyboard plays the script once, a second after start-up and once the "
          "editor listens to it: actions separated by \";\", each a control's caption as velmo show prints it (a "
          "button pressed and released), CAPTION=VALUE (the fader, knob, a wheel or a pedal moved to 0 to 127) or "
          "\"key NOTE\", or \"unplug\" and \"plug\" (the keyboard pulled out and plugged in again). A script the "
          "keyboard cannot play ends the start-up with exit status 2." },
        { "--scale", "FACTOR",
          "Draws the window and its dialogs at this scale, such as 2, 1.5 or 150%, from 0.5 to 4, instead of the "
          "desktop's." },
        { "--help", "", "Prints a summary of the options and exits." },
        { "--version", "", "Prints the version and exits." },
    };
    return table;
}

const std::vector<Entry>& environment()
{
    static const std::vector<Entry> table {
        { "VELMO_SCALE", "", "The scale to draw the windows at, as --scale takes it; --scale overrides it." },
        { "GDK_SCALE", "", "The desktop's whole-number window scale; it comes before Xft.dpi." },
        { "QAVLO_FIRMWARE_URL", "", "The firmware server's root, for online upgrades." },
        { "VELMO_SETTINGS_ROOT", "", "An absolute folder that holds the settings file instead of the usual place." },
        { "VELMO_FILE_CHOOSER", "", "builtin: the editor's own file chooser, also where the desktop has one (zenity, kdialog)." },
    };
    return table;
}

juce::String scaleNote()
{
    return "The window keeps its size in units and is drawn at the desktop's scale: GDK_SCALE where it is set, "
           "else the Xft.dpi X resource over 96 to the nearest quarter (144 dpi is 150 %, 192 dpi is 200 %, never "
           "below 100 %). VELMO_SCALE, and --scale before it, override the desktop.";
}

juce::String exitStatusNote()
{
    return "0 once the editor has quit, after --help or --version, and for a start that handed its command line to "
           "the editor already running; 1 when that editor did not answer; 2 for a command line the editor cannot "
           "follow, which ends the start before any window opens (with a message box too where standard error "
           "reaches neither a terminal nor a pipe).";
}

juce::String helpText()
{
    juce::String text ("Usage: tessel-velmo");
    // --help and --version are left out of the usage line, which shows every other option as [name
    // value].
    for (auto& o : options())
        if (o.name != "--help" && o.name != "--version")
            text << " [" << o.name << (o.value.isNotEmpty() ? " " + o.value : juce::String()) << "]";
    text << "\n\nThe Tessel Velmo editor for Tessel USB-MIDI controller keyboards.\n\nOptions:\n";
    for (auto& o : options())
        text << "  " << o.name << (o.value.isNotEmpty() ? " " + o.value : juce::String()) << "\n"
             << wrapped (o.description, 6, 79);
    text << "\nEnvironment:\n";
    for (auto& e : environment())
        text << "  " << e.name << "\n" << wrapped (e.description, 6, 79);
    text << "\n" << wrapped (scaleNote(), 0, 79);
    text << "\n" << wrapped ("Exit status: " + exitStatusNote(), 0, 79);
    return text;
}

juce::String versionText() { return "tessel-velmo (Tessel Velmo) V1.18"; }

StartOptions parse (const juce::StringArray& arguments)
{
    StartOptions start;
    // Checked over the whole array before anything else, so "--bogus -h" still asks for help. Only
    // the exact tokens match, so "--help=1" reaches the loop as an unknown option.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        start.help = true;
        return start;
    }
    // Only the first problem is kept: the loop condition stops once error is set.
    const auto fail = [&start] (const juce::String& problem) { start.error = problem + "; try tessel-velmo --help"; };
    for (int i = 0; i < arguments.size() && start.error.isEmpty(); ++i)
    {
        const auto& argument = arguments[i];
        // A bare "-" or any word not starting with "-" is rejected.
        if (! argument.startsWith ("-") || argument == "-")
        {
            fail ("unexpected argument \"" + argument + "\": the editor takes options only");
            continue;
        }
        const bool inlineValue = argument.containsChar ('=');
        // "--scale=150%" gives name "--scale" and value "150%". "--play=a=b" keeps "a=b", since
        // the split is at the first "=".
        const auto name = inlineValue ? argument.upToFirstOccurrenceOf ("=", false, false) : argument;
        if (name == "--version")
        {
            if (inlineValue)
                fail ("--version takes no value");
            start.version = true;
            continue;
        }
        // The separate form takes the next argument whatever it is, so "--play --scale" sets play
        // to "--scale". A repeated option keeps its last value.
        auto* value = name == "--simulate" ? &start.simulate : name == "--play" ? &start.play : name == "--scale" ? &start.scale : nullptr;
        if (value == nullptr)
            fail ("unknown option " + name);
        else if (inlineValue)
            *value = argument.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < arguments.size())
            *value = arguments[++i];
        else
            fail (name + " needs a value");
    }
    // With --version, the checks below are skipped, so "--version --play x" is not rejected for
    // lacking --simulate.
    if (start.error.isNotEmpty() || start.version)
        return start;

    // An else-if chain: at most one of these problems is reported, in this order.
    if (start.simulate.has_value() && start.simulate->trim().isEmpty())
        fail ("--simulate needs a model, such as \"Tessel 5\"");
    else if (start.play.has_value() && ! start.simulate.has_value())
        fail ("--play needs --simulate MODEL: only a simulated unit plays a script");
    else if (start.scale.has_value() && ! desktopscale::parse (*start.scale).has_value())
        fail ("--scale takes a factor from 0.5 to 4, such as 2, 1.5 or 150%, not \"" + *start.scale + "\"");
    return start;
}
} // namespace editorcli
