/*
 * Keeps the program's icon on its top-level windows. The object listens to desktop focus changes
 * from construction to destruction, and each change, like a direct call to applyToAll, sets the
 * icon on the top-level peers that have not had it yet. An invalid icon makes every call return at
 * once.
 */
#include "WindowIcons.h"
#include "Artwork.h"
#include "BinaryData.h"

WindowIcons::WindowIcons (juce::Image iconToUse) : icon (std::move (iconToUse))
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

WindowIcons::~WindowIcons()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void WindowIcons::applyToAll()
{
    if (! icon.isValid())
        return;

    juce::Array<juce::uint32> present;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);
        // Menus, tooltips and pop-ups are peers too, but no window manager lists them.
        if (dynamic_cast<juce::TopLevelWindow*> (&peer->getComponent()) == nullptr)
            continue;
        const auto id = peer->getUniqueID();
        if (! peersWithIcon.contains (id))
            peer->setIcon (icon);
        present.add (id);
    }
    peersWithIcon.swapWith (present); // forgets the peers that have gone
}

juce::Image WindowIcons::programIcon()
{
    return artworkImage (BinaryData::AppIcon_png, BinaryData::AppIcon_pngSize);
}
