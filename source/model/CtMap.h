#pragma once

#include "Buttons.h"
#include "Tags.h"

// One control mode's mapping: a handle on a shared tree ("map" > "controls" > 35 "control").
// Copies share the tree; nothing here duplicates nodes.
class CtMap
{
public:
    CtMap();                                // a Cubase map with factory values
    explicit CtMap (CtMode mode);           // a map of that mode with factory values
    explicit CtMap (const juce::ValueTree& existing);

    juce::ValueTree getState() const { return tree; }
    CtMode getCtMode() const;
    int getNumControls() const { return 35; }
    juce::ValueTree getControl (int index) const;
    juce::ValueTree getControlById (int cid) const;

    // Appends the control nodes by kind (arrays are not cleared) and sorts each by id.
    void getControls (juce::Array<juce::ValueTree>& buttons, juce::Array<juce::ValueTree>& pedalsAndWheels,
                      juce::Array<juce::ValueTree>& knobs, juce::Array<juce::ValueTree>& faders,
                      juce::Array<juce::ValueTree>& pianos) const;

    // Factory values; with an undo manager the reset can be undone (the device image is not).
    void reset (juce::UndoManager* undo = nullptr) { setDefaultValues (undo); }
    void addMissingProperties();
    void setDefaultValues (juce::UndoManager* undo = nullptr);

    struct ControlSorter
    {
        static int compareElements (const juce::ValueTree& a, const juce::ValueTree& b);
    };

private:
    juce::ValueTree tree;
};
