#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// How large the program's windows appear: the scale the desktop asks of its programs, or the
// one the user gives. JUCE on Linux takes a display's scale from GNOME's settings or from the
// monitor's physical size only; it reads neither Xft.dpi nor GDK_SCALE, which are what most
// desktops and users set for a HiDPI screen. So the program finds the scale itself and has
// JUCE draw every window at it.
namespace desktopscale
{
// Where a scale can come from, strongest first; each empty where it is not given.
struct Sources
{
    juce::String commandLine; // the value of --scale
    juce::String setting;     // the environment variable VELMO_SCALE
    juce::String gdkScale;    // the environment variable GDK_SCALE
    juce::String xResources;  // the X server's resource database, which holds Xft.dpi
};

// A scale given by hand: "2", "1.5" or "150%", from 0.5 to 4. Nothing for anything else.
std::optional<double> parse (const juce::String& text);

// GDK_SCALE's whole-number window scale, from 1 to 4.
std::optional<double> fromGdkScale (const juce::String& text);

// The scale that Xft.dpi in an X resource database asks for: the dots per inch over 96, to the
// nearest quarter (144 is 150 %, 192 is 200 %), and never below 1, since a fixed-size window
// drawn smaller than its design only gets harder to read.
std::optional<double> fromXftDpi (const juce::String& xResources);

// The scale of the first source that gives one; 1 when none does.
double choose (const Sources& sources);

// The sources as this process finds them: its environment and its X display's resources (on
// Linux; elsewhere only --scale and VELMO_SCALE).
Sources fromThisDesktop (const juce::String& commandLineValue);

// Has JUCE draw every window at the scale the sources choose; where JUCE follows the desktop's
// scale itself (Windows), only at one the user gives. Call before the first window opens.
void apply (const Sources& sources);

// Has JUCE draw every window of the program, dialogs and menus included, at `scale` physical
// pixels per unit, on top of nothing JUCE derived itself. Call before the first window opens.
void applyToAllWindows (double scale);
} // namespace desktopscale
