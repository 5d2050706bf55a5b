#include "DialogOwner.h"
#include "WindowTitle.h"

namespace dialogowner
{
namespace
{
// A tooltip shown when a box opens would stay, under or over the box, until the pointer moves:
// JUCE hides it only on a move or a click, and keeps a tip shown by hand until one.
void hideTooltips()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* tip = dynamic_cast<juce::TooltipWindow*> (desktop.getComponent (i)))
            tip->hideTip();
}

juce::Component* usableOwner (juce::Component* candidate, const juce::Component* dialog)
{
    if (candidate == nullptr)
        return nullptr;
    auto* window = candidate->getTopLevelComponent();
    return window != dialog && window->isOnDesktop() && window->isShowing() ? window : nullptr;
}
} // namespace

juce::Component* findOwner (const juce::Component* dialog)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)   // the innermost first
        if (auto* owner = usableOwner (modal.getModalComponent (i), dialog))
            return owner;
    if (auto* owner = usableOwner (juce::TopLevelWindow::getActiveTopLevelWindow(), dialog))
        return owner;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* owner = usableOwner (juce::TopLevelWindow::getTopLevelWindow (i), dialog))
            return owner;
    return nullptr;
}

void paintWhereItWasPut (juce::Component& window)
{
    if (window.isShowing())
        if (auto* peer = window.getPeer())
            peer->performAnyPendingRepaintsNow();
}

void keepAbove (juce::Component& dialog, juce::Component* owner)
{
    hideTooltips();
    // Dialogs have JUCE's own peer, which writes only the older WM_NAME.
    if (auto* peer = dialog.getPeer())
        setWindowListTitle (*peer, dialog.getName());
    setWindowSystemOwner (dialog, owner);
}
} // namespace dialogowner
