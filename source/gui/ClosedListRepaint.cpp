#include "ClosedListRepaint.h"

namespace
{
void repaintScreenArea (juce::Component* editorWindow, juce::Rectangle<int> area)
{
    if (editorWindow != nullptr)
        editorWindow->repaint (editorWindow->getLocalArea (nullptr, area));
}

// Watches one list window. It goes once the list is gone and its last repaint is done, or with
// the editor's window: a delayed call of JUCE's own that is pending when the program quits is
// never run and never freed.
class ListWatcher : private juce::ComponentListener, private juce::Timer
{
public:
    ListWatcher (juce::Component& listWindow, juce::Component& editorWindow) : list (&listWindow), editor (&editorWindow)
    {
        listWindow.addComponentListener (this);
        editorWindow.addComponentListener (this);
    }

    ~ListWatcher() override
    {
        if (list != nullptr)
            list->removeComponentListener (this);
        if (editor != nullptr)
            editor->removeComponentListener (this);
    }

private:
    void componentVisibilityChanged (juce::Component& c) override
    {
        if (&c == list.getComponent() && ! c.isVisible())
            scheduleRepaint (c);
    }

    void componentBeingDeleted (juce::Component& c) override
    {
        if (&c == editor.getComponent())
        {
            delete this;
            return;
        }
        scheduleRepaint (c);
        c.removeComponentListener (this);
    }

    // After the list's window has left the screen: a repaint before that would be hidden by
    // it. Its drop shadow reaches past it and may go a moment later, hence a wider area, and
    // once more shortly after.
    void scheduleRepaint (juce::Component& c)
    {
        area = c.getScreenBounds().expanded (shadowReach);
        juce::MessageManager::callAsync ([editorWindow = editor, where = area] { repaintScreenArea (editorWindow.getComponent(), where); });
        startTimer (150);
    }

    void timerCallback() override
    {
        stopTimer();
        repaintScreenArea (editor.getComponent(), area);
        // A list that was only hidden may still be deleted, which wants its repaint too.
        if (list == nullptr)
            delete this;
    }

    static constexpr int shadowReach = 16;
    juce::Component::SafePointer<juce::Component> list, editor;
    juce::Rectangle<int> area;
};
} // namespace

void repaintUnderListWhenClosed (juce::ComboBox& selector)
{
    auto& desktop = juce::Desktop::getInstance();
    auto* editorWindow = selector.getTopLevelComponent();
    const int count = desktop.getNumComponents();
    // The list's window is the one the selector just put on the desktop.
    if (count == 0 || editorWindow == nullptr || desktop.getComponent (count - 1) == editorWindow)
        return;
    new ListWatcher (*desktop.getComponent (count - 1), *editorWindow);
}
