#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

// The desktop's own file chooser: zenity or kdialog on Linux, run as a program of its own
// that the message loop watches; Windows' own file dialogs there. Nothing waits on it: the windows keep answering, and a quit
// ends the chooser with the rest. While it is open, the program's windows take no input, as
// under any modal dialog, and a click on one of them brings the chooser forward.
namespace desktopchooser
{
struct Request
{
    juce::String title;
    juce::String patterns;                // "*.velmo", or several separated by ';'
    juce::File start;                     // the folder to open in, or a file in it; empty: home
    bool save = false;
    juce::Component* owner = nullptr;     // the window it opens over; may be null
};

// Whether this desktop has a chooser of its own installed.
bool available();

// Shows the chooser and runs the message loop until the user answers or the application quits.
// The chosen file, or an empty File when the user cancelled or the application quit; nothing
// when no desktop chooser could be run (the caller then shows one of its own).
std::optional<juce::File> choose (const Request& request);

// Brings the open chooser forward; false when none is open.
bool bringOpenOneForward();

// The desktop chooser's process while one is open, else 0. For tests.
int openProcessId();

// Where a chooser opens: the start itself when it is a folder or a file, else the folder it
// names, else `otherwise` (the place the desktop's own choosers start from).
inline juce::File startingPoint (const juce::File& start, const juce::File& otherwise)
{
    if (start != juce::File() && (start.isDirectory() || start.existsAsFile()))
        return start;
    if (start != juce::File() && start.getParentDirectory().isDirectory())
        return start.getParentDirectory();
    return otherwise;
}
} // namespace desktopchooser
