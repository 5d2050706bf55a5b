#pragma once

#include "ClosedListRepaint.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A selector that knows the value behind each of its items (by item index), for the lists
// whose items stand for a stored value; the others leave the values empty.
class MapComboBox : public juce::ComboBox
{
public:
    MapComboBox() : juce::ComboBox (juce::String()) {}

    juce::Array<int>& get_values() { return values; }
    const juce::Array<int>& get_values() const { return values; }

    // The value of the selected item; 0 when nothing is selected or the list has no values.
    int getMappedValue() const { return values[getSelectedItemIndex()]; }

    void showPopup() override
    {
        juce::ComboBox::showPopup();
        repaintUnderListWhenClosed (*this);
    }

private:
    juce::Array<int> values;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MapComboBox)
};
