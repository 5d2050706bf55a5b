#include "SessionEndBlock.h"
#include "WindowsHeaders.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Windows asks each window whether the session may end (WM_QUERYENDSESSION, which JUCE turns
// into a request to quit that the editor refuses during a flash), but since Vista it ends a
// program that refuses without a reason after a few seconds. A reason on one of the program's
// windows keeps the log-off screen waiting and shows the user why.
namespace sessionendblock
{
namespace
{
HWND blockingWindow = nullptr;

HWND programWindow()
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            if (peer->getComponent().isVisible() && peer->getComponent().getParentComponent() == nullptr)
                return static_cast<HWND> (peer->getNativeHandle());
    return nullptr;
}
} // namespace

void begin (const char* reason)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread() || blockingWindow != nullptr)
        return;
    if (auto window = programWindow(); window != nullptr
        && ShutdownBlockReasonCreate (window, juce::String::fromUTF8 (reason).toWideCharPointer()))
        blockingWindow = window;
}

void end()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread() || blockingWindow == nullptr)
        return;
    if (IsWindow (blockingWindow))
        ShutdownBlockReasonDestroy (blockingWindow);
    blockingWindow = nullptr;
}
} // namespace sessionendblock
