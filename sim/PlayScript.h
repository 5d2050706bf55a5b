#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace sim
{
// What a simulated unit is asked to play: actions separated by ";", each naming a control by
// its caption exactly as `velmo show` prints it:
//   <caption>          press and release a button
//   <caption>=<value>  move the fader, the knob, a wheel or a pedal to a value 0 to 127
//   key <note>         play and release key number 0 to 127
//   unplug             the unit's ports vanish, as when its cable is pulled
//   plug               they come back, and the unit waits until the program listens again
struct PlayAction
{
    enum Kind { press, move, key, unplug, plug };
    Kind kind;
    int cid; // 0 for unplug and plug
    int value; // the position moved to, or the key's number; 0 for a press
};

struct PlayScript
{
    std::vector<PlayAction> actions;
    juce::String error; // not empty when the script cannot be played; names what is wrong

    bool isValid() const { return error.isEmpty(); }
    static PlayScript parse (const juce::String& text);
};
} // namespace sim
