#include "ClosedListRepaint.h"

namespace
{
// Watches one list window and deletes itself with it.
class ListWatcher : private juce::ComponentListener
{
public:
    ListWatcher (juce::Component& listWindow, juce::Component& editorWindow) : list (&listWindow), editor (&editorWindow)
    {
        listWindow.addComponentListener (this);
    }

private:
    void componentVisibilityChanged (juce::Component& c) override
    {
        if (! c.isVisible())
            scheduleRepaint (c);
    }

    void componentBeingDeleted (juce::Component& c) override
    {
        scheduleRepaint (c);
        c.removeComponentListener (this);
        delete this;
    }

    // After the list's window has left the screen: a repaint before that would be hidden by
    // it. Its drop shadow reaches past it and may go a moment later, hence a wider area, and
    // once more shortly after.
    void scheduleRepaint (juce::Component& c)
    {
        // On the way out no timer fires again, and a delayed call that never runs is never freed.
        if (auto* messages = juce::MessageManager::getInstanceWithoutCreating(); messages == nullptr || messages->hasStopMessageBeenSent())
            return;
        auto repaintThere = [editorWindow = editor, area = c.getScreenBounds().expanded (shadowReach)]
        {
            if (editorWindow != nullptr)
                editorWindow->repaint (editorWindow->getLocalArea (nullptr, area));
        };
        juce::MessageManager::callAsync (repaintThere);
        juce::Timer::callAfterDelay (150, repaintThere);
    }

    static constexpr int shadowReach = 16;
    juce::Component::SafePointer<juce::Component> list, editor;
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
