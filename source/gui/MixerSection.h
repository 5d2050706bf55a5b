#pragma once

#include "ScaledArtwork.h"
#include "MappableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The picture of the keyboard's front panel: one view per mappable control at a fixed place,
// most with a caption under it, the keys and the jog dial over pictures. The editor listens
// to the views and does the selecting and editing; the surface only binds them.
class MixerSection : public juce::Component, public juce::Button::Listener
{
public:
    MixerSection();
    ~MixerSection() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override {}

    // (Re)binds every view to its node in the store's current map, with kinds and colours.
    void setButtonTypes();

    // The view of a control id; null for an id without a view.
    MappableButton* getView (int cid) const;
    ScaledArtworkComponent& getKeyboardPicture() { return keyboardPicture; }

    // Where a control's view lies in the surface, whatever the surface's size; empty if none.
    static juce::Rectangle<int> boundsOf (int cid);
    // Where a caption lies under a view of the given bounds.
    static juce::Rectangle<int> captionBoundsUnder (juce::Rectangle<int> view);

    static constexpr juce::uint32 selectedColour = 0x706655A8;

private:
    MappableButton& addView (int cid, const juce::String& name);
    void addCaption (int cid, const juce::String& text);

    juce::OwnedArray<MappableButton> views;
    juce::OwnedArray<juce::Label> captions;
    juce::Array<int> captionCids; // the control each caption hangs under, by caption index
    ScaledArtworkComponent keyboardPicture { "Keyboard" };
    ScaledArtworkComponent jogUpperPicture { "Jog Dial Upper" };
    ScaledArtworkComponent jogLowerPicture { "Jog Dial Lower" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerSection)
};
