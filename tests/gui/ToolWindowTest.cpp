#include "EditorTestSupport.h"
#include "ToolWindow.h"

#include <gtest/gtest.h>

// Where a tool window goes beside the editor: whole on the first side with room for it, in the
// order under, above, right, left; shortened on the first side with room for its minimum; else
// over as little of the editor as it can. Always on the screen. Frames are part of each area.
TEST (ToolWindowPlacement, BesideTheEditorAndOnTheScreen)
{
    const juce::Point<int> monitor (722, 240), minimum (362, 115);
    struct Case
    {
        const char* what;
        juce::Rectangle<int> screen, editor;
        juce::Point<int> size;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        { "room under", { 0, 0, 1920, 1080 }, { 470, 296, 981, 488 }, monitor, { 470, 784, 722, 240 } },
        { "room above only", { 0, 0, 1920, 1080 }, { 470, 500, 981, 488 }, monitor, { 470, 260, 722, 240 } },
        { "room to the right only", { 0, 0, 2560, 720 }, { 100, 116, 981, 488 }, monitor, { 1081, 116, 722, 240 } },
        { "room to the left only", { 0, 0, 2560, 720 }, { 1500, 116, 981, 488 }, monitor, { 778, 116, 722, 240 } },
        { "under, moved onto the screen sideways", { 0, 0, 1920, 1080 }, { 1400, 296, 500, 488 }, monitor, { 1198, 784, 722, 240 } },
        { "1920 x 1080 at 150 %: shortened under", { 0, 0, 1280, 720 }, { 150, 109, 981, 488 }, monitor, { 150, 597, 722, 123 } },
        { "no room for the minimum: over the editor least", { 0, 0, 1280, 720 }, { 150, 50, 981, 640 }, monitor, { 150, 0, 722, 115 } },
        { "larger than the screen", { 0, 0, 640, 512 }, { 0, 0, 300, 200 }, { 900, 400 }, { 0, 200, 640, 312 } },
        { "on a second screen", { 1920, 0, 1920, 1080 }, { 2390, 296, 981, 488 }, monitor, { 2390, 784, 722, 240 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto placed = placeBesideEditor (c.editor, c.size, minimum, c.screen);
        EXPECT_EQ (placed, c.expected) << placed.toString();
        EXPECT_TRUE (c.screen.contains (placed)) << placed.toString();
    }
    // A gap between the two, where there is room for it.
    EXPECT_EQ (placeBesideEditor ({ 470, 296, 981, 488 }, monitor, minimum, { 0, 0, 1920, 1080 }, 8), juce::Rectangle<int> (470, 792, 722, 240));
    EXPECT_EQ (placeBesideEditor ({ 150, 109, 981, 488 }, monitor, minimum, { 0, 0, 1280, 720 }, 8), juce::Rectangle<int> (150, 605, 722, 115));
}

// A tool window opens beside the window of the component it is opened for, and where the user
// left it after that; closed by its close button or Escape, it hides and tells its owner.
TEST (ToolWindowPlacement, OpensBesideTheEditorOnceThenStaysWhereLeft)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    juce::DocumentWindow editorWindow ("editor", juce::Colours::grey, 0);
    editorWindow.setUsingNativeTitleBar (true);
    juce::Component editor;
    editor.setSize (500, 300);
    editorWindow.setContentNonOwned (&editor, true);
    editorWindow.setTopLeftPosition (100, 100);
    editorWindow.setVisible (true);

    juce::Component content;
    content.setSize (400, 200);
    ToolWindow tool ("tool", content, { 200, 100 });
    int closed = 0;
    tool.onClose = [&] { ++closed; };
    tool.open (&editor);
    EXPECT_TRUE (tool.isOpen());
    // A small gap under it, and under its frame where it has one: an X server without a window
    // manager gives it none, Windows' title bar and border are in the frame.
    juce::BorderSize<int> frame;
    if (const auto known = editorWindow.getPeer()->getFrameSizeIfPresent())
        frame = *known;
    EXPECT_EQ (tool.getBounds(), juce::Rectangle<int> (100, 404 + frame.getTopAndBottom(), 400, 200));

    tool.setTopLeftPosition (600, 50);
    tool.closeButtonPressed();
    EXPECT_FALSE (tool.isOpen());
    EXPECT_EQ (closed, 1);
    tool.open (&editor);
    EXPECT_EQ (tool.getPosition(), juce::Point<int> (600, 50));
    EXPECT_TRUE (tool.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (tool.isOpen());
    EXPECT_EQ (closed, 2);
}
