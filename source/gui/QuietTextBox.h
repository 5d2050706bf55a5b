#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Read-only text that keeps its words always but holds a juce::TextEditor only while it is on
// the screen. Every TextEditor of JUCE 7 registers a global mouse listener for as long as it
// exists, and with one registered JUCE polls the pointer ten times a second (fifty while it
// moves), also when the window that holds the editor is hidden: an idle editor would never
// sleep again after its monitor had been opened once.
class QuietTextBox : public juce::Component, private juce::ComponentListener
{
public:
    // style sets up each TextEditor made to show the text: font, colours, lines, scrollbars.
    explicit QuietTextBox (std::function<void (juce::TextEditor&)> style);
    ~QuietTextBox() override;

    void setText (const juce::String&);
    const juce::String& getText() const { return text; }
    // After setting the text, show its end (a log that grows at the bottom).
    void setFollowsEnd (bool shouldFollow) { followsEnd = shouldFollow; }

    // Whether a TextEditor exists now; only while the box is on the screen.
    bool hasEditor() const { return editor != nullptr; }

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void watchTopLevel();
    void update();

    std::function<void (juce::TextEditor&)> style;
    juce::String text;
    bool followsEnd = false;
    std::unique_ptr<juce::TextEditor> editor;
    juce::Component* watched = nullptr; // the window whose hiding hides this box
};
