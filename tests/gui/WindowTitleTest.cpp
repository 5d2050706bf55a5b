#include "Dialogs.h"
#include "EditorTestSupport.h"
#include "SleepingPeer.h"
#include "WindowProperties.h"

#include <gtest/gtest.h>

namespace
{
// A window's title as window lists read it: `_NET_WM_NAME(UTF8_STRING) = "title"`.
juce::String windowListTitleOf (juce::Component& window) { return windowPropertyOf (window, "_NET_WM_NAME"); }

juce::String listed (const juce::String& title) { return "_NET_WM_NAME(UTF8_STRING) = \"" + title + "\""; }

struct OurWindow : juce::DocumentWindow
{
    explicit OurWindow (const juce::String& title) : juce::DocumentWindow (title, juce::Colours::grey, 0)
    {
        setUsingNativeTitleBar (true);
        setBounds (100, 100, 300, 200);
    }
    juce::ComponentPeer* createNewPeer (int styleFlags, void* native) override { return createSleepingPeer (*this, styleFlags, native); }
};
} // namespace

// Window lists show each window's title, accents and all: our windows from the start and after
// the title changes (the unsaved mark), and JUCE's message boxes.
TEST (WindowTitle, EveryWindowIsListedByItsTitle)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    const juce::String title (juce::CharPointer_UTF8 ("Tessel Velmo \xe2\x80\x94 Ca\xc3\xb1on"));
    OurWindow window (title);
    window.setVisible (true);
    EXPECT_EQ (windowListTitleOf (window), listed (title));
    window.setName ("*" + title);
    EXPECT_EQ (windowListTitleOf (window), listed ("*" + title));

    const juce::String boxTitle (juce::CharPointer_UTF8 ("R\xc3\xa9sum\xc3\xa9"));
    dialogs().showMessageAsync (juce::MessageBoxIconType::InfoIcon, boxTitle, "A message");
    ASSERT_TRUE (pumpUntil ([] { return openAlertWindow() != nullptr; }));
    EXPECT_EQ (windowListTitleOf (*openAlertWindow()), listed (boxTitle));
    openAlertWindow()->exitModalState (0);
    pump();
}
