// On Windows a dialog's owner is not written to the window system: the window keeps what JUCE gave it.
#include "DialogOwner.h"

namespace dialogowner
{
void setWindowSystemOwner (juce::Component&, juce::Component*) {}

juce::Component* ownerOf (juce::Component&) { return nullptr; }
} // namespace dialogowner
