#pragma once

#include "CtMap.h"

#include <vector>

// One control of a map as a preset listing shows it.
struct ControlSummary
{
    int cid;
    juce::String caption; // as the control surface shows it
    CtType type;
    int channel;
    int number;
    juce::String name;    // what the editor's Message selector calls the number
};

// The controls a user can map, in id order: no placeholders, none of the controls the editor
// shows disabled. A control missing from the map reads as loading reads it.
std::vector<ControlSummary> summariseControls (const CtMap& map);

// The name the Message selector shows for a control's setting in a mode, in every mode: the
// workstation's button names, the HUI functions or the generic note and controller names; the
// octave for the keys. Empty where no item of the list stands for the number.
juce::String displayNameOf (CtMode mode, int cid, CtType type, int number, const juce::ValueTree& control);
