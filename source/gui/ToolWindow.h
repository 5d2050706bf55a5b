#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A window of the editor's for one of its tools (the keyboard monitor, Verify): resizable,
// under the desktop's own title bar, and placed beside the editor when it first opens.
// It sleeps while nothing in it changes, as the editor's window does (SleepingPeer.h), and
// closing it only hides it: hidden, nothing in it asks to be painted, so it stays asleep and
// keeps its place for the next time.
class ToolWindow final : public juce::DocumentWindow
{
public:
    // The content stays the caller's and gives the window its size; the window is never made
    // smaller than minimumSize, by the user or to fit beside the editor.
    ToolWindow (const juce::String& title, juce::Component& content, juce::Point<int> minimumSize);
    ~ToolWindow() override;

    // Shows the window and brings it to the front. The first time it goes beside the editor's
    // window (the window that holds `editor`), or in the middle of the screen without one;
    // after that, where the user left it.
    void open (juce::Component* editor);
    bool isOpen() const { return isVisible(); }

    // After the user closed the window, with its close button or Escape (it is hidden by then).
    std::function<void()> onClose;
    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;

    juce::ComponentPeer* createNewPeer (int styleFlags, void* native) override;

private:
    void placeBeside (juce::Component& editorWindow);

    juce::Point<int> minimumSize;
    bool placed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolWindow)
};

// Where a window of `size` goes beside `editor`, both with their frames, inside `screen` (the
// user area of the editor's display), all in the same units: under the editor, where its
// keyboard picture stays in view, else above it, else to its right, else to its left; the first
// side with room for the whole window. Where none has, the first side with room for `minimum`,
// with the window shortened (or narrowed) to that room; where none has even that, the side with
// the most room over the minimum, at the minimum, moved onto the screen: it then covers as
// little of the editor as it can. Never larger than the screen. `gap` is left free between the
// two where there is room for it.
juce::Rectangle<int> placeBesideEditor (juce::Rectangle<int> editor, juce::Point<int> size, juce::Point<int> minimum,
                                        juce::Rectangle<int> screen, int gap = 0);
