/*
 * Fills and reads the editor's four attribute selectors. updAttrBoxesWith() relabels the row, sets
 * which selectors and the mode selector are enabled, then rebuilds each list through updWith().
 * updWith() clears a selector and its value list and picks one fill function by the selector's
 * address; that function adds the items and returns the index to show. attributeChosen() goes the
 * other way: it turns the chosen item id back into a setting and writes it through the view, or
 * through the store for a button's toggle. Pianos, pedals, wheels and the other controls each take
 * their own branch throughout.
 */
#include "AttributeSelectors.h"
#include "Arrays.h"
#include "ValueLists.h"
#include "tsl.h"

namespace
{
int currentMode() { return Vantry::getInstance()->getCurrentCtMode().getType(); }

// Ids start at 1, so id 1 is item index 0, as attributeChosen() assumes when it subtracts one.
template <size_t N>
void addItems (juce::ComboBox& box, const std::array<const char*, N>& texts)
{
    int id = 1;
    for (auto* text : texts)
        box.addItem (text, id++);
}

// The text is numbered from the caller's n, the id is the next free one, and the value is appended
// to the box's value list in step with the item.
void addNumberedItem (MapComboBox& box, int n, const juce::String& name, int value)
{
    box.addItem (juce::String (n) + ") " + name, box.getNumItems() + 1);
    box.get_values().add (value);
}

const PedalRecord& pedalRecord (int cid) { return suExPiMo[(size_t) mappCid2Aid (cid)]; }

// Which item of each list shows the control's setting; -1 shows none.
int fillTypes (MapComboBox& box, int cid, int mode, int code)
{
    // Pianos list velocity curves and show piano byte 3. Other controls list four message types,
    // and show one only for pedals, wheels or a mode for which isMack() holds.
    if (controlIsPiano (cid))
    {
        addItems (box, arrCurv);
        return piano[3];
    }
    for (int i = 0; i < 4; ++i)
        box.addItem (juce::String (i + 1) + ") " + msgTypes[i], i + 1);
    return controlIsPedalOrWheel (cid) || CtMode (mode).isMack() ? Defa::selForMsgType (code) : -1;
}

int fillChannels (MapComboBox& box, int cid, int mode)
{
    // Channel items carry ids 1 to 16 while the returned value is an index from 0, so channel 1 is
    // index 0.
    for (int chan = 1; chan <= 16; ++chan)
        box.addItem (juce::String (chan), chan);

    // For the piano and for pedals and wheels, the low four bits of a stored byte serve directly
    // as that index.
    if (controlIsPiano (cid))
        return getLo4 (piano[0]);
    if (controlIsPedalOrWheel (cid))
        return getLo4 (pedalRecord (cid)[1]);
    // Defa::getChan counts channels from 1, hence the minus one: channel 3 shows index 2.
    return CtMode (mode).isMack() ? Defa::getChan (mode, cid) - 1 : -1;
}

int fillMessages (MapComboBox& box, int cid, int kind, int mode, int code, int value)
{
    if (controlIsPiano (cid))
    {
        addItems (box, arrOcta);
        // The octave byte less 4 is the index, so a stored 4 shows the first item;
        // attributeChosen() writes id plus 3 to match.
        return piano[1] - 4;
    }
    if (controlIsPedalOrWheel (cid))
    {
        // Pedals and wheels get numNames generic names for their message type, each item worth its
        // own number. The stored byte is taken as the index.
        const int typeId = Defa::selForMsgType (code);
        for (int n = 0; n < numNames; ++n)
            addNumberedItem (box, n, Defa::getGenericName (typeId, n), n);
        return pedalRecord (cid)[2];
    }

    // Other controls get the list for this mode and kind, each item worth the value the map gives
    // it.
    for (int i = 0; i < Defa::nSelsInFunc2 (mode, kind); ++i)
        addNumberedItem (box, i, Defa::getName3 (mode, kind, i, code), Defa::getValue2 (mode, kind, i));

    // The map's number, in every mode: the selector is read-only outside User Defined, and a
    // blank would hide what the control sends. A number no item stands for shows none.
    return Defa::selForval2 (mode, kind, value);
}

int fillOptions (MapComboBox& box, MappableButton& view, int cid, int mode)
{
    if (controlIsPiano (cid))
    {
        addItems (box, arrTran);
        // As with the octave, the transpose byte less 4 is the index.
        return piano[2] - 4;
    }
    if (controlIsPedal (cid))
    {
        addItems (box, arrSus);
        // Only the sustain pedal shows a setting; any other pedal leaves the selector blank.
        return controlIsSustain (cid) ? view.getSusValue() : -1;
    }
    if (controlIsWheel (cid))
    {
        addItems (box, arrOnOff);
        // A nonzero byte shows item 0 and zero shows item 1. attributeChosen() writes the same
        // mapping back, so a round trip keeps the byte.
        return pedalRecord (cid)[3] != 0 ? 0 : 1;
    }
    if (controlIsFader (cid))
    {
        addItems (box, arrFadOps);
        return Defa::getFadOpValue();
    }
    if (controlIsKnob (cid))
    {
        addItems (box, arrYesNo);
        return isUsdf (mode) ? view.getCwValue() : -1;
    }
    // Any other control lists the same two items and shows a setting only for a button, and only
    // when isUsdf holds.
    addItems (box, arrOnOff);
    if (isUsdf (mode) && controlIsButton (cid))
        return getBtnToggValue();
    return -1;
}

void styleLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setJustificationType (juce::Justification::centred);
}
} // namespace

AttributeSelectors::AttributeSelectors (juce::Component& modeSelectorToEnable) : modeSelector (modeSelectorToEnable)
{
    styleLabel (typeLabel, "Msg Type");
    styleLabel (chanLabel, "Channel");
    styleLabel (msgLabel, "Message");
    styleLabel (othLabel, "Clockwise");
    // A click on one of the selectors does not move the keyboard focus to it.
    for (auto* box : { &typeBox, &chanBox, &msgBox, &othBox })
        box->setWantsKeyboardFocus (false);
}

void AttributeSelectors::addTo (juce::Component& editor, juce::ComboBox::Listener& listener)
{
    // Added in this order, so among the editor's children the message selector comes first and the
    // option selector last; all four report to the one listener.
    const std::pair<juce::Label*, MapComboBox*> rows[] = {
        { &msgLabel, &msgBox }, { &chanLabel, &chanBox }, { &typeLabel, &typeBox }, { &othLabel, &othBox } };
    for (auto [label, box] : rows)
    {
        editor.addAndMakeVisible (*label);
        editor.addAndMakeVisible (*box);
        box->addListener (&listener);
    }
}

void AttributeSelectors::layOut (int editorHeight)
{
    // The columns sit at x 275, 415, 555 and 785. The message selector is 200 wide and the others
    // 110. Selectors sit 85 above the bottom and labels 20 higher: at a height of 600, a selector
    // is at y 515 and its label at 495.
    const std::tuple<juce::Label*, MapComboBox*, int, int> row[] = {
        { &typeLabel, &typeBox, 275, 110 }, { &chanLabel, &chanBox, 415, 110 },
        { &msgLabel, &msgBox, 555, 200 }, { &othLabel, &othBox, 785, 110 } };
    for (auto [label, box, x, width] : row)
    {
        box->setBounds (x, editorHeight - 85, width, 22);
        label->setBounds (x, editorHeight - 105, width, 22);
    }
}

void AttributeSelectors::updAttrBoxesWith (MappableButton& view)
{
    const int cid = view.getCid();
    setLabels (cid);
    setEnabledStates (cid, currentMode());
    for (auto* box : { &chanBox, &typeBox, &msgBox, &othBox })
        updWith (*box, view);
}

void AttributeSelectors::setLabels (int cid)
{
    const bool isPiano = controlIsPiano (cid);
    typeLabel.setText (isPiano ? "Velocity Curve" : "Msg Type", juce::dontSendNotification);
    chanLabel.setText ("Channel", juce::dontSendNotification);
    msgLabel.setText (isPiano ? "Octave" : "Message", juce::dontSendNotification);

    // Toggle is the fallback for buttons and for any control not matched. The piano test comes
    // first, so it wins over any other kind.
    const char* option = "Toggle";
    if (isPiano) option = "Trans";
    else if (controlIsKnob (cid)) option = "Clockwise";
    else if (controlIsPedal (cid)) option = "Sustain";
    else if (controlIsPitchWheel (cid)) option = "Return To Center";
    else if (controlIsModulWheel (cid)) option = "Return To 0";
    else if (controlIsFader (cid)) option = "Operating Mode";
    othLabel.setText (option, juce::dontSendNotification);
}

void AttributeSelectors::setEnabledStates (int cid, int mode)
{
    // All start disabled. Pianos enable the first three. Pedals and wheels enable the channel, and
    // the message unless it is the pitch wheel. Other controls enable only when isUsdf holds;
    // there controls 18 and 19 keep the type disabled and faders keep the channel disabled.
    bool type = false, chan = false, msg = false;
    if (controlIsPiano (cid))
        type = chan = msg = true;
    else if (controlIsPedalOrWheel (cid))
    {
        chan = true;
        msg = ! controlIsPitchWheel (cid);
    }
    else if (isUsdf (mode))
    {
        type = cid != 18 && cid != 19;
        chan = ! controlIsFader (cid);
        msg = true;
    }

    // The option selector has its own rule. It is always on for the piano, sustain, wheels and the
    // fader; otherwise only when isUsdf holds, and never for the knob or a control for which
    // controlIsExpress holds.
    const bool option = controlIsPiano (cid) || controlIsSustain (cid) || controlIsWheel (cid)
                        || controlIsFader (cid)
                        || (isUsdf (mode) && ! controlIsKnob (cid) && ! controlIsExpress (cid));

    typeBox.setEnabled (type);
    chanBox.setEnabled (chan);
    msgBox.setEnabled (msg);
    othBox.setEnabled (option);
    modeSelector.setEnabled (controlIsButton (cid) || controlIsFader (cid) || controlIsKnob (cid));
}

void AttributeSelectors::updWith (MapComboBox& selector, MappableButton& view)
{
    const int mode = currentMode();
    const int kind = view.getType();
    const int cid = view.getCid();
    // For a piano the code is fixed at 9; the piano branches of the fill functions do not read it.
    const int code = controlIsPiano (cid) ? 9 : view.getMsgType();

    // Both the items and the value list are emptied, and the new selection is set, without
    // notification. A rebuild therefore never reaches the listener and writes nothing back.
    selector.clear (juce::dontSendNotification);
    selector.get_values().clear();

    int selected = -1;
    // A selector that is none of the four is left empty, with no item shown.
    if (&selector == &typeBox)
        selected = fillTypes (selector, cid, mode, code);
    else if (&selector == &chanBox)
        selected = fillChannels (selector, cid, mode);
    else if (&selector == &msgBox)
        selected = fillMessages (selector, cid, kind, mode, code, view.getValue());
    else if (&selector == &othBox)
        selected = fillOptions (selector, view, cid, mode);

    // An index outside the list (a setting no item stands for) leaves the selector blank.
    selector.setSelectedItemIndex (selected, juce::dontSendNotification);
}

bool AttributeSelectors::isAttributeSelector (const juce::ComboBox* box) const
{
    return box == &typeBox || box == &chanBox || box == &msgBox || box == &othBox;
}

void AttributeSelectors::attributeChosen (juce::ComboBox& box, MappableButton* selectedView)
{
    if (selectedView == nullptr)
        return;
    auto& view = *selectedView;
    const int cid = view.getCid();
    // Ids count from 1, so i is the item's index; an id of 0 means nothing is chosen.
    const int id = box.getSelectedId();
    if (id <= 0) // nothing chosen: nothing to write
        return;
    const int i = id - 1;

    if (&box == &typeBox)
    {
        // For a piano, the index itself is the curve. Otherwise the index picks a message type
        // from valOfSele, and an index past that table writes nothing. The message list is rebuilt
        // in both cases.
        if (controlIsPiano (cid))
            view.setCvValue (i); // writes piano byte 3 as well
        else if (juce::isPositiveAndBelow (i, (int) valOfSele.size()))
            view.setMsgType (valOfSele[(size_t) i]);
        // The message list depends on the message type.
        updWith (msgBox, view);
    }
    else if (&box == &chanBox)
        view.setChan (id);
    else if (&box == &msgBox)
    {
        // The octave is written as id plus 3, which is index plus 4, undoing the minus 4 used when
        // the list was filled: id 1 writes 4.
        if (controlIsPiano (cid))
            view.setOcValue (id + 3);
        else
            view.setValue (msgBox.getMappedValue());
    }
    else if (&box == &othBox)
    {
        // Transpose and sustain store the index. A wheel writes 1 for item 0 and 0 for item 1. A
        // button's toggle goes to the store rather than to the view. The knob, and pedals other
        // than sustain, write nothing here.
        if (controlIsPiano (cid))
            view.setTranValue (i);
        else if (controlIsSustain (cid))
            view.setSusValue (i);
        else if (controlIsWheel (cid))
            view.setRetoxValue (i == 0 ? 1 : 0);
        else if (controlIsButton (cid))
            Vantry::getInstance()->setBtnTogg (i);
        else if (controlIsFader (cid))
            view.setOthboxValue (i);
    }
}
