/*
 * Shows the desktop's own file chooser by running kdialog or zenity as a separate program and
 * reading the chosen path from its output. While the program runs, a StandIn component sits in
 * JUCE's modal loop for it, so the editor's windows take no input and bring the chooser forward. A
 * timer finds the chooser's window by process id and keeps it above the owner. choose returns
 * nullopt when there is no usable chooser program, and an empty File when nothing was chosen.
 * openOne tracks the one chooser open at a time.
 */
#include "DesktopFileChooser.h"
#include "MessageLoop.h"
#include "ProgramWindow.h"
#include "Utf8Text.h"
#include "WatchedProcess.h"

#include <iostream>

#if JUCE_LINUX || JUCE_BSD
 #include <unistd.h>
#endif

namespace desktopchooser
{
namespace
{
struct Program
{
    juce::File path;
    bool isKdialog = false;
};

// Searches PATH in order for an existing file that is executable, skipping relative entries so
// that the working folder never supplies the program. Gives an empty File when none is found, and
// always outside Linux and BSD.
juce::File findInPath (const char* name)
{
#if JUCE_LINUX || JUCE_BSD
    for (auto& folder : juce::StringArray::fromTokens (utf8text::environmentVariable ("PATH"), ":", {}))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile (name);
        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }
#else
    juce::ignoreUnused (name);
#endif
    return {};
}

// kdialog in a KDE session or where zenity is missing, as the desktops expect; else zenity.
std::optional<Program> installedProgram()
{
    const auto zenity = findInPath ("zenity");
    const auto kdialog = findInPath ("kdialog");
    const bool kde = utf8text::environmentVariable ("KDE_FULL_SESSION").equalsIgnoreCase ("true");
    if (kdialog != juce::File() && (kde || zenity == juce::File()))
        return Program { kdialog, true };
    if (zenity != juce::File())
        return Program { zenity, false };
    return std::nullopt;
}

juce::StringArray argumentsFor (const Program& program, const Request& request, juce::pointer_sized_uint ownerWindow)
{
    const auto start = startingPoint (request.start, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    // Patterns split at ';' or ',' (quoted parts kept whole) are joined by spaces, for example
    // "*.xml;*.json" becomes "*.xml *.json".
    const auto patterns = juce::StringArray::fromTokens (request.patterns, ";,", "\"").joinIntoString (" ").trim();
    juce::StringArray args (program.path.getFullPathName());
    if (program.isKdialog)
    {
        args.add ("--title");
        args.add (request.title);
        // kdialog is attached to the owner by its native window id in decimal; zenity gets only
        // --modal.
        if (ownerWindow != 0)
        {
            args.add ("--attach");
            args.add (juce::String ((juce::uint64) ownerWindow));
        }
        args.add (request.save ? "--getsavefilename" : "--getopenfilename");
        args.add (start.getFullPathName());
        if (patterns.isNotEmpty())
            args.add (patterns);
        return args;
    }
    args.add ("--file-selection");
    args.add ("--title=" + request.title);
    if (ownerWindow != 0)
        args.add ("--modal");
    if (request.save)
    {
        args.add ("--save");
        args.add ("--confirm-overwrite");
    }
    // A filter that matches everything is left out.
    if (patterns.isNotEmpty() && patterns != "*" && patterns != "*.*")
        args.add ("--file-filter=" + patterns);
    // A trailing slash opens the folder; a file's own name selects it there.
    args.add ("--filename=" + start.getFullPathName() + (start.isDirectory() ? "/" : ""));
    return args;
}

juce::pointer_sized_uint nativeHandleOf (juce::Component* window)
{
    // The chooser belongs to the top-level window that holds the owner; 0 when there is none.
    auto* peer = window != nullptr ? window->getTopLevelComponent()->getPeer() : nullptr;
    return peer != nullptr ? (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

// Stands for the chooser in JUCE's list of modal components: while it is there, the program's
// windows take no clicks or keys, and each one tried brings the chooser forward instead.
class StandIn final : public juce::Component, private juce::Timer
{
public:
    StandIn (const WatchedProcess& chooser, juce::Component* ownerWindow) : process (chooser), owner (ownerWindow)
    {
        // Every 20 ms at first, so the window is usually found before it is placed.
        startTimer (20);
    }
    ~StandIn() override
    {
        // Takes itself out of JUCE's modal list so the list never keeps a destroyed component.
        if (isCurrentlyModal (false))
            exitModalState (0);
    }

    void bringForward()
    {
        if (window == 0)
            window = programwindow::find (process.processId());
        programwindow::bringToFront (window);
    }

    int processId() const { return process.processId(); }

    void inputAttemptWhenModal() override { bringForward(); }
    bool keyPressed (const juce::KeyPress&) override
    {
        bringForward();
        // Every key is swallowed.
        return true;
    }

private:
    const WatchedProcess& process;
    juce::Component::SafePointer<juce::Component> owner;
    juce::pointer_sized_uint window = 0;
    int looks = 0;

    // The window is looked for until it is there, often enough to tell the window manager its
    // owner before it is placed; a chooser whose window is never found is looked for rarely.
    void timerCallback() override
    {
        window = programwindow::find (process.processId());
        if (window != 0)
        {
            stopTimer();
            if (owner != nullptr)
                programwindow::keepAbove (window, *owner);
        }
        else if (++looks == 500)
        {
            // After 500 looks at 20 ms, about ten seconds, it looks every half second instead.
            startTimer (500);
        }
    }
};

// Set only while choose runs its modal loop.
StandIn* openOne = nullptr;   // message thread only
} // namespace

bool available()
{
    return installedProgram().has_value();
}

std::optional<juce::File> choose (const Request& request)
{
    const auto program = installedProgram();
    if (! program.has_value())
        return std::nullopt;
    // A second request while a chooser is open brings that chooser forward and returns an empty
    // File rather than opening another.
    if (bringOpenOneForward())
        return juce::File();

    WatchedProcess process;
    std::optional<int> exitCode;
    juce::String output;
    // Declared after the process so it is destroyed first; the process, going next, ends the
    // program if it still runs.
    StandIn standIn (process, request.owner);
    const auto started = process.start (argumentsFor (*program, request, nativeHandleOf (request.owner)),
                                        [&] (int code, const juce::String& written)
                                        {
                                            exitCode = code;
                                            output = written;
                                            standIn.exitModalState (1);
                                        });
    // A program that could not start gives nullopt, as when none is installed.
    if (! started)
        return std::nullopt;
    {
        // Restores openOne when the loop ends, even by an exception.
        const juce::ScopedValueSetter<StandIn*> open (openOne, &standIn);
        messageloop::runModal (standIn);
    }
    // The application quits, or every modal dialog was dismissed: the chooser goes too.
    if (! exitCode.has_value())
        return juce::File();

    // Only trailing newlines are cut; with exit code 0, empty or relative output gives an empty
    // File.
    const auto path = output.trimCharactersAtEnd ("\n");
    if (*exitCode == 0)
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    if (*exitCode == 1)
        return juce::File();   // cancelled, or closed
    std::cerr << "Tessel Velmo: the desktop's file chooser (" << program->path.getFullPathName() << ") failed with code "
              << *exitCode << "; the editor's own chooser opens instead." << std::endl;
    // Any other exit code is reported on standard error and gives nullopt.
    return std::nullopt;
}

bool bringOpenOneForward()
{
    if (openOne == nullptr)
        return false;
    openOne->bringForward();
    return true;
}

int openProcessId()
{
    return openOne != nullptr ? openOne->processId() : 0;
}
} // namespace desktopchooser
