#pragma once

#include "../ScopedEnvironmentVariable.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

// Driving the real application from outside, as a person at the display would.
namespace apptest
{
inline juce::String run (const juce::StringArray& command)
{
    // Within a generous limit: a tool that waits for a window that never comes (xdotool's
    // --sync) must not hold the test up.
    juce::StringArray limited { "timeout", "--kill-after=5", "60" };
    limited.addArray (command);
    juce::ChildProcess p;
    if (! p.start (limited))
        return {};
    auto out = p.readAllProcessOutput();
    p.waitForProcessToFinish (10000);
    return out.trim();
}

inline juce::StringArray windowsTitled (const juce::String& title)
{
    juce::StringArray ids;
    ids.addTokens (run ({ "xdotool", "search", "--name", "^" + title + "$" }), "\n", {});
    ids.removeEmptyStrings();
    return ids;
}

inline bool waitFor (std::function<bool()> condition, int timeoutMs = 60000)
{
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs; juce::Time::getMillisecondCounter() < end;)
    {
        if (condition())
            return true;
        juce::Thread::sleep (100);
    }
    return condition();
}

// The window has its title a moment before it takes the editor's size and listens to keys.
inline bool waitUntilShown (const juce::String& window)
{
    return waitFor ([&] { return run ({ "xdotool", "getwindowgeometry", window }).contains ("979x473"); });
}
// Presses Escape in the window until its process has gone: without a window manager a key
// sent while the window is still taking the focus can be lost.
inline bool quitWithEscape (juce::ChildProcess& process, const juce::String& window)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        run ({ "xdotool", "windowfocus", "--sync", window });
        run ({ "xdotool", "key", "--window", window, "Escape" });
        if (process.waitForProcessToFinish (7000))
            return true;
    }
    return false;
}

// "Firmware Upgrade" at the bottom left of the fixed 979 x 473 editor, then OK in the hub
// warning; each tried again until the wizard shows, as a click into a window that has only just
// appeared under the pointer can be lost. The wizard's window, or empty.
inline juce::String openWizardFrom (const juce::String& editorWindow)
{
    const juce::String warningTitle ("Firmware Upgrader about to start");
    const auto wizardShown = [] { return windowsTitled ("Firmware Upgrade").size() == 1; };
    waitFor ([&]
    {
        if (wizardShown())
            return true;
        if (const auto warning = windowsTitled (warningTitle); warning.size() == 1)
        {
            run ({ "xdotool", "windowactivate", "--sync", warning[0] });
            run ({ "xdotool", "key", "--window", warning[0], "Return" });
            waitFor ([&] { return windowsTitled (warningTitle).isEmpty(); }, 5000);
        }
        else
        {
            run ({ "xdotool", "mousemove", "0", "0" });
            run ({ "xdotool", "mousemove", "--window", editorWindow, "112", "441", "click", "1" });
            waitFor ([&] { return wizardShown() || windowsTitled (warningTitle).size() == 1; }, 5000);
        }
        return wizardShown();
    }, 30000);
    const auto wizards = windowsTitled ("Firmware Upgrade");
    return wizards.size() == 1 ? wizards[0] : juce::String();
}

// The whole screen, into build/screenshots/, for a person to look at.
inline void screenshot (const juce::String& name)
{
    const auto shot = juce::File (VELMO_BINARY_DIR).getChildFile ("screenshots/" + name);
    shot.getParentDirectory().createDirectory();
    run ({ "import", "-window", "root", shot.getFullPathName() });
}

inline void stopProcess (juce::ChildProcess& process)
{
    if (process.isRunning())
        process.kill();
    process.waitForProcessToFinish (10000);
}

// A window manager that has only just started may drop what a new window asks of it, so this
// waits for the command openbox runs once it is fully up; the marker file goes in folder.
inline bool startOpenbox (juce::ChildProcess& windowManager, const juce::File& folder)
{
    stopProcess (windowManager);
    const auto ready = folder.getNonexistentChildFile ("wm-ready", {});
    return windowManager.start ({ "openbox", "--sm-disable", "--startup", "touch " + ready.getFullPathName().quoted ('\'') },
                                juce::ChildProcess::wantStdErr)
        && waitFor ([&] { return ready.existsAsFile(); }, 20000);
}

// What `look` sees once two looks in a row, a little apart, agree: the window manager is done
// with the window. The gap between looks is what tells a window at rest from one still moving.
inline juce::Rectangle<int> settledArea (const std::function<juce::Rectangle<int>()>& look, int timeoutMs = 20000)
{
    juce::Rectangle<int> last;
    waitFor ([&]
    {
        const auto now = look();
        const bool same = now == last && ! now.isEmpty();
        last = now;
        if (! same)
            juce::Thread::sleep (300);
        return same;
    }, timeoutMs);
    return last;
}
} // namespace apptest
