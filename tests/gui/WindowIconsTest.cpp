/*
 * Checks through xprop that top-level windows carry the program's 128 x 128 icon. It covers a
 * window that already existed before the icons were applied, the About box and a JUCE message box.
 * The test needs an X display and polls the message loop until each window's property shows the
 * icon.
 */
#include "AboutBoxes.h"
#include "EditorTestSupport.h"
#include "WindowIcons.h"
#include "WindowProperties.h"

#include <gtest/gtest.h>

namespace
{
// The icon a window carries, as the window manager reads it ("... Icon (128 x 128): ...").
juce::String wmIconOf (juce::Component& window) { return windowPropertyOf (window, "_NET_WM_ICON").substring (0, 200); }

// Matches the size header xprop prints for the icon entry, rather than the pixel data after it.
bool carriesProgramIcon (juce::Component& window) { return wmIconOf (window).contains ("Icon (128 x 128)"); }
} // namespace

// The main window, our own dialogs and JUCE's message boxes all carry the program's icon.
TEST (WindowIcons, EveryTopLevelWindowCarriesTheProgramIcon)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    // This window exists before WindowIcons is made, so the check after applyToAll shows that
    // windows already open receive the icon too.
    juce::DocumentWindow earlier ("earlier", juce::Colours::grey, 0);
    earlier.setUsingNativeTitleBar (true);
    earlier.setSize (200, 100);
    earlier.setVisible (true);

    WindowIcons icons (WindowIcons::programIcon());
    ASSERT_EQ (WindowIcons::programIcon().getWidth(), 128);
    EXPECT_FALSE (carriesProgramIcon (earlier)) << "no icon before it is applied";
    icons.applyToAll();
    EXPECT_TRUE (carriesProgramIcon (earlier)) << wmIconOf (earlier);

    AboutBoxes about;
    about.open();
    juce::TopLevelWindow* box = nullptr;
    // The About box opens asynchronously and gets its icon later. The loop scans the top-level
    // windows by name on each poll until the box is found and its icon has arrived.
    ASSERT_TRUE (pumpUntil ([&] {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); w->getName() == "About This Velmo")
                box = w;
        return box != nullptr && carriesProgramIcon (*box);
    }, 20000)) << (box != nullptr ? wmIconOf (*box) : "no About box");

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Note", "A message");
    ASSERT_TRUE (pumpUntil ([] { return openAlertWindow() != nullptr && carriesProgramIcon (*openAlertWindow()); }, 20000))
        << (openAlertWindow() != nullptr ? wmIconOf (*openAlertWindow()) : "no message box");
    openAlertWindow()->exitModalState (0);
    pump();
}
