#pragma once

#include "Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The on-screen view of one physical control. Bound to the control's node in the current map;
// its setters are the only way the editor changes an assignment, and each keeps the map
// property and the device image in step.
class MappableButton : public juce::TextButton
{
public:
    explicit MappableButton (const juce::String& name = {});

    void setType (CtKind newKind) { kind = newKind; }
    CtKind getType() const { return kind; }
    int getCid() const { return cid; }

    // Binds the view to a control node; an invalid node leaves cid 0 and bindings that read
    // empty and ignore writes.
    void setMapping (const juce::ValueTree& node);

    int getMsgType() const;  // 9, 11, 12 or 14
    int getValue() const { return (int) value.getValue(); } // the map's number
    int getSusValue() const { return (int) susva.getValue(); }
    int getCwValue() const { return (int) cwva.getValue(); }

    void setMsgType (int code);
    void setChan (int chan);       // 1..16
    void setValue (int v);
    void setCvValue (int v);       // velocity curve index
    void setOcValue (int v);       // octave byte: selector index + 4
    void setTranValue (int v);     // transposition selector index
    void setSusValue (int v);      // sustain polarity
    void setRetoxValue (int v);    // wheel return flag
    void setCwValue (int v);       // knob direction
    void setOthboxValue (int v);   // option selector index

private:
    bool isUserDefined() const;
    bool ownsPedalRecord() const;
    bool ownsButtonRecord() const;

    int cid = -1;
    CtKind kind { -1 };
    juce::Value type { juce::var (0) }, chan, value { juce::var (0) }, cwva, susva, cvva, ocva, tranva, fadopva, othva;
    juce::Value togg; // never bound: the last button toggle choice

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappableButton)
};
