/*
 * The text is always kept in a String, while a TextEditor exists only as long as isShowing()
 * holds; it is made on showing and deleted on hiding. update makes that choice, and it runs when
 * the box's own visibility changes, when its parents change, and when the watched top-level window
 * is shown or hidden. watchTopLevel follows the current top-level window. setText always stores
 * the text but hands it to an editor only while one exists.
 */
#include "QuietTextBox.h"

QuietTextBox::QuietTextBox (std::function<void (juce::TextEditor&)> s) : style (std::move (s)) {}

QuietTextBox::~QuietTextBox()
{
    if (watched != nullptr)
        watched->removeComponentListener (this);
}

void QuietTextBox::setText (const juce::String& newText)
{
    text = newText;
    if (editor == nullptr)
        return;
    editor->setText (text, false);
    if (followsEnd)
        editor->moveCaretToEnd();
}

void QuietTextBox::resized()
{
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

void QuietTextBox::visibilityChanged() { update(); }

void QuietTextBox::parentHierarchyChanged()
{
    watchTopLevel();
    update();
}

// A window hidden or shown tells only itself and its listeners, not the components inside it.
void QuietTextBox::componentVisibilityChanged (juce::Component&) { update(); }

void QuietTextBox::componentBeingDeleted (juce::Component& c)
{
    c.removeComponentListener (this);
    watched = nullptr;
}

void QuietTextBox::watchTopLevel()
{
    auto* top = getTopLevelComponent();
    if (top == watched)
        return;
    if (watched != nullptr)
        watched->removeComponentListener (this);
    // A box with no parent is its own top-level component, and it does not listen to itself.
    watched = top != this ? top : nullptr;
    if (watched != nullptr)
        watched->addComponentListener (this);
}

void QuietTextBox::update()
{
    const bool onScreen = isShowing();
    if (onScreen && editor == nullptr)
    {
        editor = std::make_unique<juce::TextEditor>();
        editor->setReadOnly (true);
        editor->setCaretVisible (false);
        // Escape and Return go on to the window: read-only text has no use for them.
        editor->setEscapeAndReturnKeysConsumed (false);
        if (style)
            style (*editor);
        addAndMakeVisible (*editor);
        editor->setBounds (getLocalBounds());
        setText (text);
    }
    else if (! onScreen && editor != nullptr)
    {
        editor.reset();
    }
}
