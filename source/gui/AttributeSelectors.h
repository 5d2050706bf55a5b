#pragma once

#include "MapComboBox.h"
#include "MappableButton.h"

// The four attribute selectors of the editor (message type, channel, message, option) with
// their labels. They hold no data of their own: updAttrBoxesWith() rebuilds them from the
// selected control's view, the current map and the device image, and attributeChosen() writes
// a choice through the view's setters. Rebuilding never writes anything back.
//
// The selectors and labels are meant to be direct children of the editor, which listens to
// the selectors and forwards their changes here.
class AttributeSelectors
{
public:
    // modeSelector is enabled only while a button, the knob or the fader is selected.
    explicit AttributeSelectors (juce::Component& modeSelector);

    // Makes the labels and selectors children of the editor, with their start-up texts.
    void addTo (juce::Component& editor, juce::ComboBox::Listener& listener);

    // Places the row under the control surface for an editor of the given height.
    void layOut (int editorHeight);

    void updAttrBoxesWith (MappableButton& view);
    void updWith (MapComboBox& selector, MappableButton& view);

    bool isAttributeSelector (const juce::ComboBox* box) const;
    // The user chose an item in one of the four; nothing happens without a selected view.
    void attributeChosen (juce::ComboBox& box, MappableButton* selectedView);

    MapComboBox typeBox, chanBox, msgBox, othBox;
    juce::Label typeLabel, chanLabel, msgLabel, othLabel;

private:
    void setLabels (int cid);
    void setEnabledStates (int cid, int mode);

    juce::Component& modeSelector;

    JUCE_DECLARE_NON_COPYABLE (AttributeSelectors)
};
