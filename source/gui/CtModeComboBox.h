#pragma once

#include "Buttons.h"
#include "ClosedListRepaint.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The control mode selector: one item per selectable mode, "1) Nuendo (MCP)" and so on,
// showing the store's current mode when built.
class CtModeComboBox : public juce::ComboBox
{
public:
    CtModeComboBox();

    // The mode of the selected item; the store's current mode while nothing is selected.
    CtMode getSelectedMode() const;

    void showPopup() override
    {
        juce::ComboBox::showPopup();
        repaintUnderListWhenClosed (*this);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CtModeComboBox)
};
