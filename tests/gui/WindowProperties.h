#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the window manager reads of a window: xprop's line for one property of the window's X
// window, in UTF-8, or what went wrong instead.
inline juce::String windowPropertyOf (juce::Component& window, const juce::String& property)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return "no peer";
    juce::ChildProcess xprop;
    const auto id = "0x" + juce::String::toHexString ((juce::pointer_sized_int) peer->getNativeHandle());
    if (! xprop.start (juce::StringArray { "env", "LC_ALL=C.UTF-8", "xprop", "-id", id, property }))
        return "xprop did not start";
    return juce::String::fromUTF8 (xprop.readAllProcessOutput().toRawUTF8()).trim();
}

// The message box JUCE has open, if any.
inline juce::AlertWindow* openAlertWindow()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            return alert;
    return nullptr;
}
