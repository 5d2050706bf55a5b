#include "CliDocs.h"
#include "Buttons.h"
#include "CliCommands.h"
#include "EditorCommandLine.h"
#include "qavlo_Product.h"

namespace clidocs
{
namespace
{
// The keyboard models the program has pictures of: what --model and --simulate are offered.
constexpr qavlo::Product::PID models[] = { qavlo::Product::tessel3, qavlo::Product::tessel4, qavlo::Product::tessel5,
                                           qavlo::Product::tessel6, qavlo::Product::tessel8 };

juce::StringArray modelNames()
{
    juce::StringArray names;
    for (auto pid : models)
        names.add (qavlo::Product::getName (pid));
    return names;
}

juce::StringArray modeSlugs()
{
    juce::StringArray slugs;
    for (int m = 0; m < CtMode::numSelectable; ++m)
        slugs.add (CtMode::slugForType (m));
    return slugs;
}

// Text as man(7) takes it: backslashes and dashes escaped, no line starting with a control character.
juce::String roff (const juce::String& text)
{
    auto escaped = text.replace ("\\", "\\e").replace ("-", "\\-");
    if (escaped.startsWithChar ('.') || escaped.startsWithChar ('\''))
        escaped = "\\&" + escaped;
    return escaped;
}

juce::String quotedList (const juce::StringArray& items)
{
    juce::StringArray quoted;
    for (auto& item : items)
        quoted.add ("\"" + item + "\"");
    return quoted.joinIntoString (", ");
}

juce::String header (const juce::String& name, const juce::String& summary)
{
    return ".TH " + name.toUpperCase() + " 1 \"\" \"Tessel Velmo 1.18\" \"User Commands\"\n"
           ".SH NAME\n" + roff (name) + " \\- " + roff (summary) + "\n";
}

// The help text's lines that are not its command table, as paragraphs; indented lines keep
// their line breaks, and a line that stands alone in the help is a paragraph of its own (man
// would otherwise fill the next line onto it).
juce::String helpProse()
{
    juce::StringArray lines;
    lines.addLines (cli::helpText());
    const auto standAlone = cli::helpListLines();
    juce::String out;
    bool inParagraph = false;
    for (int i = 1; i < lines.size(); ++i) // the first line is the NAME
    {
        const auto& line = lines[i];
        const bool isTableRow = line.startsWith ("  velmo ");
        if (line.trim() == "Usage:" || isTableRow)
            continue;
        if (line.trim().isEmpty())
        {
            inParagraph = false;
            continue;
        }
        const bool alone = standAlone.contains (line.trimEnd());
        if (! inParagraph || alone)
            out << ".PP\n";
        else if (line.startsWithChar (' '))
            out << ".br\n";
        inParagraph = ! alone;
        out << roff (line.trim()) << "\n";
    }
    return out;
}

// A usage line's words without its brackets and the bars between alternatives; a value with
// alternatives of its own stays one word: "--out FILE.png|FILE.jpg".
juce::StringArray usageWords (const juce::String& usage)
{
    juce::StringArray tokens;
    tokens.addTokens (usage.removeCharacters ("[]()"), " ", "");
    tokens.removeString ("|");
    tokens.removeEmptyStrings();
    return tokens;
}

// The value names and options a usage line shows: "--mode SLUG" gives {"--mode", "SLUG"};
// a switch such as "--online" has an empty value name.
juce::StringPairArray optionsOf (const juce::String& usage)
{
    juce::StringPairArray options;
    const auto tokens = usageWords (usage);
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i].startsWith ("--"))
        {
            const auto value = tokens[i + 1];
            const auto stem = value.upToFirstOccurrenceOf (".", false, false);
            const bool takesValue = stem.isNotEmpty() && ! value.startsWith ("--") && stem == stem.toUpperCase();
            options.set (tokens[i], takesValue ? value : juce::String());
        }
    options.set ("--simulate", "MODEL");
    options.set ("--play", "SCRIPT");
    return options;
}

// The extensions of a file value such as FIRMWARE.bin or FILE.png|FILE.jpg ({} for anything
// else), as a pattern _filedir takes: the program takes them in any letter case.
juce::String fileExtensionPattern (const juce::String& value)
{
    juce::StringArray alternatives, patterns;
    alternatives.addTokens (value, "|", "");
    for (auto& file : alternatives)
    {
        const auto stem = file.upToFirstOccurrenceOf (".", false, false);
        const auto extension = file.fromFirstOccurrenceOf (".", false, false);
        if (stem.isEmpty() || ! stem.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ") || extension.isEmpty()
            || ! extension.containsOnly ("abcdefghijklmnopqrstuvwxyz"))
            return {};
        juce::String pattern;
        for (auto c : extension)
            pattern << "[" << juce::String::charToString (c) << juce::String::charToString (c).toUpperCase() << "]";
        patterns.add (pattern);
    }
    return patterns.joinIntoString ("|");
}

// What a command offers for a plain argument, as a line of shell: files of the kind a value
// such as FIRMWARE.bin names, or the command names for COMMAND; {} when nothing.
juce::String plainArgumentAction (const juce::String& usage)
{
    const auto tokens = usageWords (usage);
    for (int i = 2; i < tokens.size(); ++i)
    {
        if (tokens[i - 1].startsWith ("--"))
            continue;
        if (tokens[i] == "COMMAND")
            return "((cword == 2)) && _velmo_offer \"${_velmo_command_names[@]}\"";
        if (const auto pattern = fileExtensionPattern (tokens[i]); pattern.isNotEmpty())
            return "_filedir '" + pattern + "'";
    }
    return {};
}

// Words as the shell reads them back: each single-quoted.
juce::String shellWords (const juce::StringArray& words)
{
    juce::StringArray quoted;
    for (auto& w : words)
        quoted.add ("'" + w.replace ("'", "'\\''") + "'");
    return quoted.joinIntoString (" ");
}

juce::String bashArray (const juce::StringArray& words) { return "(" + shellWords (words) + ")"; }
} // namespace

juce::String velmoManPage()
{
    juce::String page = header ("velmo", "the Tessel Velmo command-line tool");
    page << ".SH SYNOPSIS\n.B velmo\n.I command\n[\\fIoptions\\fR]\n"
         << ".SH DESCRIPTION\n"
         << "\\fBvelmo\\fR does from a terminal what the Tessel Velmo editor does: it lists and sends "
            "mappings to Tessel USB\\-MIDI controller keyboards, upgrades their firmware and prints "
            "preset sheets.\n"
         << helpProse()
         << ".SH COMMANDS\n";
    for (auto& c : cli::commands())
        page << ".TP\n.B " << roff (c.usage) << "\n" << roff (c.summary) << "\n";
    page << ".SH MODES\n" << roff (quotedList (modeSlugs())) << "\n"
         << ".SH MODELS\n" << roff (quotedList (modelNames())) << "\n"
         << ".SH EXIT STATUS\n"
         << ".TP\n.B 0\nSuccess.\n"
         << ".TP\n.B 1\nFailure; \\fBvelmo\\fR says why on standard error.\n"
         << ".TP\n.B 2\nUnusable arguments: an unknown command, option or name, or a missing or bad value.\n"
         << ".TP\n.B 130\nAn upgrade stopped by a second Ctrl+C (or another signal it holds) while the unit was "
            "being written; \\fBvelmo\\fR prints the command that flashes the unit again.\n"
         << ".PP\nA signal that ends \\fBvelmo\\fR at any other time is reported by the shell as 128 plus "
            "the signal's number, such as 130 for Ctrl+C.\n"
         << ".SH ENVIRONMENT\n"
         << ".TP\n.B QAVLO_FIRMWARE_URL\nThe firmware server's root, for online upgrades and \\fBfirmware\\-list\\fR.\n"
         << ".TP\n.B VELMO_SETTINGS_ROOT\nAn absolute folder that holds the settings file instead of the usual place.\n"
         << ".SH SEE ALSO\n.BR tessel\\-velmo (1)\n";
    return page;
}

juce::String editorManPage()
{
    juce::String page = header ("tessel-velmo", "editor for Tessel USB-MIDI controller keyboards");
    page << ".SH SYNOPSIS\n.B tessel\\-velmo\n";
    for (auto& o : editorcli::options())
        if (o.name != "--help")
            page << "[\\fB" << roff (o.name) << "\\fR" << (o.value.isNotEmpty() ? " \\fI" + roff (o.value) + "\\fR" : juce::String()) << "]\n";
    page << ".SH DESCRIPTION\n"
         << "The Tessel Velmo editor: pick a workstation control layout, click a control on the picture "
            "of the keyboard, set what it sends, save and load presets, send the set\\-up to the "
            "keyboard, and upgrade the keyboard's firmware.\n"
         << ".PP\nThe editor listens to the keyboard while one of these is on: Monitor (or the M key) "
            "lists what the keyboard sends; Learn (or the L key) selects the control touched on the "
            "keyboard; Verify checks, control by control, that the keyboard sends what the map says.\n"
         << ".PP\nA second start hands its command line to the editor already running.\n"
         << ".SH OPTIONS\n";
    for (auto& o : editorcli::options())
        page << ".TP\n" << (o.value.isNotEmpty() ? ".BI " + roff (o.name) + " \" " + roff (o.value) + "\"" : ".B " + roff (o.name))
             << "\n" << roff (o.description) << "\n";
    page << ".SH DISPLAY SCALE\n" << roff (editorcli::scaleNote()) << "\n"
         << ".SH ENVIRONMENT\n";
    for (auto& e : editorcli::environment())
        page << ".TP\n.B " << roff (e.name) << "\n" << roff (e.description) << "\n";
    page << ".SH EXIT STATUS\n" << roff (editorcli::exitStatusNote()) << "\n"
         << ".SH SEE ALSO\n.BR velmo (1)\n";
    return page;
}

juce::String bashCompletion()
{
    juce::StringArray names;
    juce::String optionCases, plainCases;
    for (auto& c : cli::commands())
    {
        names.add (c.name);
        optionCases << "            " << c.name << ") _velmo_offer " << shellWords (optionsOf (c.usage).getAllKeys()) << " ;;\n";
        if (const auto action = plainArgumentAction (c.usage); action.isNotEmpty())
            plainCases << "        " << c.name << ") " << action << " ;;\n";
    }

    // The value an option takes decides what is offered for it, by its name in the usage.
    juce::StringPairArray valueKinds;
    for (auto& c : cli::commands())
    {
        const auto options = optionsOf (c.usage);
        for (auto& option : options.getAllKeys())
            valueKinds.set (option, options[option]);
    }
    juce::String valueCases;
    for (auto& option : valueKinds.getAllKeys())
    {
        const auto value = valueKinds[option];
        juce::String action;
        if (option == "--mode")
            action = "_velmo_offer \"${_velmo_modes[@]}\"";
        else if (option == "--model" || option == "--simulate")
            action = "_velmo_offer \"${_velmo_models[@]}\"";
        else if (option == "--port") // the output ports there are now; none without a MIDI system
            action = "local ports; mapfile -t ports < <(velmo ports 2>/dev/null | sed -n 's/^out: //p'); "
                     "_velmo_offer \"${ports[@]}\"";
        else if (value == "PATH" || value == "FILE")
            action = "_filedir";
        else if (const auto pattern = fileExtensionPattern (value); pattern.isNotEmpty())
            action = "_filedir '" + pattern + "'";
        else if (value.isEmpty())
            continue;
        else
            action = ":"; // a number or a name the shell cannot know: nothing to offer
        valueCases << "        " << option << ") " << action << "; return ;;\n";
    }

    juce::String script;
    script << "# bash completion for velmo (made from the program's own command table)\n"
           << "_velmo_command_names=" << bashArray (names) << "\n"
           << "_velmo_modes=" << bashArray (modeSlugs()) << "\n"
           << "_velmo_models=" << bashArray (modelNames()) << "\n\n"
           << "# Offers the words that begin with what is typed, each quoted as the shell needs it.\n"
           << "_velmo_offer()\n{\n"
           << "    local word\n"
           << "    for word in \"$@\"; do\n"
           << "        [[ $word == \"$cur\"* ]] && COMPREPLY+=(\"$(printf '%q' \"$word\")\")\n"
           << "    done\n}\n\n"
           << "_velmo()\n{\n"
           << "    local cur prev words cword\n"
           << "    _init_completion || return\n"
           << "    # Model and mode names hold blanks: match on what was typed without its quoting\n"
           << "    # (taken apart by hand: what is typed is never evaluated).\n"
           << "    cur=${cur#[\\\"\\']}\n"
           << "    cur=${cur%[\\\"\\']}\n"
           << "    cur=${cur//\\\\/}\n"
           << "    COMPREPLY=()\n"
           << "    if ((cword == 1)); then\n"
           << "        _velmo_offer \"${_velmo_command_names[@]}\" --help --version\n"
           << "        return\n"
           << "    fi\n"
           << "    case $prev in\n"
           << valueCases
           << "    esac\n"
           << "    if [[ $cur == -* ]]; then\n"
           << "        case ${words[1]} in\n"
           << optionCases
           << "        esac\n"
           << "        return\n"
           << "    fi\n"
           << "    case ${words[1]} in\n"
           << plainCases
           << "    esac\n"
           << "} &&\n"
           << "    complete -F _velmo velmo\n";
    return script;
}
} // namespace clidocs
