#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// Small helpers for driving components in-process as a user would.

// Runs the message loop for a while, so posted clicks and async dialogs happen.
inline void pump (int ms = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Whether an X display is there for tests that need real windows.
inline bool hasDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

// Runs the message loop until the condition holds, or for at most timeoutMs; says whether it holds.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs && ! condition(); waited += 10)
        pump (10);
    return condition();
}

// A click as the button gets it from the mouse or the keyboard (posted, then delivered).
inline void click (juce::Button& button)
{
    button.triggerClick();
    pump();
}

// A key press offered to the focused component and then up its parent chain, as JUCE does.
inline bool pressKey (juce::Component& focused, const juce::KeyPress& key)
{
    for (auto* c = &focused; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed (key))
            return true;
    return false;
}

inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, p, now, 1, false };
}

template <typename T>
T* findTopLevel()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<T*> (juce::TopLevelWindow::getTopLevelWindow (i)); w != nullptr && w->isVisible())
            return w;
    return nullptr;
}

template <typename T>
juce::Array<T*> findChildren (juce::Component& parent)
{
    juce::Array<T*> found;
    for (auto* child : parent.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (child))
            found.add (t);
        found.addArray (findChildren<T> (*child));
    }
    return found;
}

template <typename T>
T* findChild (juce::Component& parent)
{
    return findChildren<T> (parent).getFirst();
}

// The open About boxes.
inline juce::Array<juce::DialogWindow*> aboutDialogs()
{
    juce::Array<juce::DialogWindow*> found;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* d = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (d->isVisible() && d->getName() == "About This Velmo")
                found.add (d);
    return found;
}

// Dismisses every dialog still open; those launched asynchronously delete themselves.
inline void closeAllDialogs()
{
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pump (50);
}
