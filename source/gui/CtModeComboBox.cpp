/*
 * Fills the mode selector from CtMode's names and turns the selected item back into a mode,
 * falling back to the store's current mode when there is no selection or no store.
 */
#include "CtModeComboBox.h"
#include "tsl.h"

namespace
{
// The mode id of each item index.
const std::array<int, CtMode::numSelectable> modIdForSel = { 0, 1, 2, 3, 4, 5, 6, 7 };

CtMode currentMode()
{
    // Without a store instance, a default-built CtMode stands in.
    auto* store = Vantry::getInstance();
    return store != nullptr ? store->getCurrentCtMode() : CtMode();
}
} // namespace

CtModeComboBox::CtModeComboBox() : juce::ComboBox (juce::String())
{
    // Item ids are index plus one, since a ComboBox id of 0 means no item: mode 0 shows as "1)
    // ...".
    for (int id = 0; id < CtMode::numSelectable; ++id)
    {
        const auto name = CtMode::nameForType (id);
        if (name.isNotEmpty())
            addItem (juce::String::formatted ("%d) ", id + 1) + name, id + 1);
    }
    setSelectedItemIndex (currentMode().getType(), juce::dontSendNotification);
}

CtMode CtModeComboBox::getSelectedMode() const
{
    const int index = getSelectedItemIndex();
    // The index is -1 while nothing is selected, which falls back to the store's mode.
    if (! juce::isPositiveAndBelow (index, (int) modIdForSel.size()))
        return currentMode();
    return CtMode (modIdForSel[(size_t) index]);
}
