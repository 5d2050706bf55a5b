#include "MappableButton.h"
#include "Arrays.h"
#include "tsl.h"

namespace
{
// What a view bound to a missing node refers to: reads empty, keeps nothing.
class NoProperty : public juce::Value::ValueSource
{
public:
    juce::var getValue() const override { return {}; }
    void setValue (const juce::var&) override {}
};

// Writes through a view are edits the user can undo.
void bind (juce::Value& binding, juce::ValueTree node, const juce::Identifier& property)
{
    auto* store = Vantry::getInstance();
    if (node.isValid())
        binding.referTo (node.getPropertyAsValue (property, store != nullptr ? &store->getUndoManager() : nullptr));
    else
        binding.referTo (juce::Value (new NoProperty()));
}

juce::uint8 lowByte (int v) { return (juce::uint8) (v & 0xff); }
} // namespace

MappableButton::MappableButton (const juce::String& name) : juce::TextButton (name)
{
    setColour (juce::TextButton::buttonOnColourId, juce::Colours::greenyellow);
}

void MappableButton::setMapping (const juce::ValueTree& node)
{
    cid = node.isValid() ? (int) node.getProperty (Tags::id, 0) : 0;
    bind (type, node, Tags::type);
    bind (chan, node, Tags::chan);

    if (controlIsPiano (cid))
    {
        // The piano's "value" stays unbound.
        bind (ocva, node, Tags::ocva);
        bind (tranva, node, Tags::tranva);
        bind (cvva, node, Tags::cvva);
        return;
    }

    bind (value, node, Tags::value);
    if (controlIsSustain (cid))
        bind (susva, node, Tags::susva);
    else if (controlIsWheel (cid))
        bind (othva, node, Tags::othva);
    else if (cid == 17 || cid == 19)
        bind (cwva, node, Tags::cwva);
    else if (controlIsFader (cid))
        bind (fadopva, node, Tags::fadopva);
}

int MappableButton::getMsgType() const
{
    return Defa::getMstyForSel (CtType (type.getValue().toString()).getType());
}

bool MappableButton::isUserDefined() const
{
    auto* store = Vantry::getInstance();
    return store != nullptr && isUsdf (store->getCurrentCtMode());
}

// Only the pedals and wheels have a working pedal-and-wheel record, and only the buttons,
// the knob and the fader a record of their own in the user table: a view of any other
// control (the piano, an unbound view) must not write record 0 of either table.
bool MappableButton::ownsPedalRecord() const { return controlIsPedalOrWheel (cid); }
bool MappableButton::ownsButtonRecord() const { return inRange (cid, 1, 20); }

void MappableButton::setMsgType (int code)
{
    if (ownsPedalRecord())
    {
        auto& rec = suExPiMo[(size_t) mappCid2Aid (cid)];
        writeMsgType (rec[0], rec[1], code);
    }
    else if (ownsButtonRecord() && isUserDefined())
    {
        auto& rec = ud[(size_t) mappCid2Aid (cid)];
        writeMsgType (rec[0], rec[1], code);
    }
    type = CtType::slugForType (ty2sel (code));
}

void MappableButton::setChan (int newChan)
{
    if (controlIsPiano (cid))
        writeChannel (piano[0], newChan);
    else if (ownsPedalRecord())
        writeChannel (suExPiMo[(size_t) mappCid2Aid (cid)][1], newChan);
    else if (ownsButtonRecord() && isUserDefined())
        writeChannel (ud[(size_t) mappCid2Aid (cid)][1], newChan);
    chan = newChan;
}

void MappableButton::setValue (int v)
{
    if (ownsPedalRecord())
        suExPiMo[(size_t) mappCid2Aid (cid)][2] = lowByte (v);
    else if (ownsButtonRecord() && isUserDefined())
        ud[(size_t) mappCid2Aid (cid)][2] = lowByte (v);
    value = v;
}

void MappableButton::setCvValue (int v)
{
    piano[3] = lowByte (v);
    cvva = v;
}

void MappableButton::setOcValue (int v)
{
    piano[1] = lowByte (v);
    ocva = v;
}

void MappableButton::setTranValue (int v)
{
    piano[2] = lowByte (v + 4);
    tranva = v;
}

void MappableButton::setSusValue (int v)
{
    if (ownsPedalRecord())
        writeSustainPolarity (suExPiMo[(size_t) mappCid2Aid (cid)], v);
    susva = v;
}

void MappableButton::setRetoxValue (int v)
{
    if (ownsPedalRecord())
        suExPiMo[(size_t) mappCid2Aid (cid)][3] = lowByte (v);
    othva = v;
}

void MappableButton::setCwValue (int v)
{
    if (ownsButtonRecord() && isUserDefined())
        writeDirection (ud[(size_t) mappCid2Aid (cid)], v);
    cwva = v;
}

void MappableButton::setOthboxValue (int v)
{
    othva = v;

    if (controlIsPiano (cid))
        setTranValue (v);
    else if (controlIsPedal (cid))
        setSusValue (v);
    else if (controlIsWheel (cid))
        setRetoxValue (v == 0 ? 1 : 0); // item 0 is "On": the wheel returns
    else if (controlIsFader (cid))
    {
        setFlag (fadOpFlag, v == 0);
        fadopva = v;
    }
    else if (isUserDefined())
    {
        if (controlIsKnob (cid))
            setCwValue (v);
        else
        {
            Vantry::getInstance()->setBtnTogg (v); // sets the flag bit too
            togg = v;
        }
    }
}
