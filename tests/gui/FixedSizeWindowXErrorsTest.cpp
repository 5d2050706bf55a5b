// The X server's complaints about windows that are gone, counted: JUCE's debug build prints
// each one, and a window that lets go of a gone native window must not cause any. (JUCE itself
// asks for properties of atoms that no window manager made; those complaints are not ours.)
// GoogleTest first: the X headers define names (None, Bool) that it uses.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "EditorTestSupport.h"
#include "FixedSizeWindow.h"

#include <atomic>
#include <memory>

namespace
{
std::atomic<int> xErrors { 0 };

int countXError (::Display*, XErrorEvent* event)
{
    if (event->error_code == BadWindow)
        ++xErrors;
    return 0;
}

// Counts every BadWindow while it lives, then hands errors back to whoever took them before.
struct CountedXErrors
{
    CountedXErrors() : previous (juce::X11Symbols::getInstance()->xSetErrorHandler (countXError)) { xErrors = 0; }
    ~CountedXErrors() { juce::X11Symbols::getInstance()->xSetErrorHandler (previous); }
    int count() const { return xErrors; }

    XErrorHandler previous;
};

struct PlainWindow : juce::DocumentWindow
{
    PlainWindow() : juce::DocumentWindow ("Fixed", juce::Colours::grey, 0)
    {
        setSize (300, 200);
        setVisible (true);
    }
};
} // namespace

// Whether the native window goes before the holder or is made again while it holds it, the
// holder's last word to the window system names no window that is gone.
TEST (FixedSizeWindowXErrors, NoneWhenTheNativeWindowGoesFirstOrIsMadeAgain)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    for (const bool madeAgain : { false, true })
    {
        SCOPED_TRACE (madeAgain ? "native window made again" : "native window gone first");
        PlainWindow window;
        pump (100);
        CountedXErrors errors;
        {
            auto holder = std::make_unique<FixedSizeWindow> (window);
            pump (100);
            if (madeAgain)
            {
                // A new title bar style makes JUCE destroy the native window and make another.
                window.setUsingNativeTitleBar (! window.isUsingNativeTitleBar());
                pump (200);
            }
            window.removeFromDesktop();
            holder.reset();
        }
        // Errors come back from the server only when asked: ask on JUCE's connection too.
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::X11Symbols::getInstance()->xSync (display, False);
        pump (100);
        EXPECT_EQ (errors.count(), 0);
    }
}
