#pragma once

#include "ControlSummary.h"

#include <vector>

namespace sim
{
// What a unit's firmware makes each control send: its factory setting at first, then what the
// last transfer said. Read from the transfer's bytes alone (never from the editor's device image,
// which the program in the same process keeps changing):
// - the keys, pedals and wheels follow their records in the image;
// - the buttons, the knob and the fader follow the User Defined table of the image in that
//   mode, and the unit's own table of the mode in every workstation mode; in Pro Tools each
//   button sends its own number as a controller on channel 1, the knob and fader controller 0;
// - the flags byte says whether the buttons toggle.
class UnitMapping
{
public:
    // As the unit leaves the factory: Cubase mode, factory tables, no flags.
    static UnitMapping factory();
    // From a transfer's 9 header bytes and 142 image bytes; the factory's for anything shorter.
    static UnitMapping fromTransfer (const std::vector<juce::uint8>& header, const std::vector<juce::uint8>& image);

    // The control's setting as the unit plays it (type, channel, number); cid is a mappable control.
    ControlSummary settingOf (int cid) const;
    int getModeId() const { return modeId; }
    bool buttonsToggle() const;
    // The knob turned the other way ("No" clockwise), the sustain pedal "when released".
    bool isReversed (int cid) const;
    // A wheel that returns: to the centre (pitch bend) or to zero.
    bool returns (int cid) const;
    // What the octave and transposition add to a key's number, in semitones.
    int keyShift() const;

private:
    UnitMapping() = default;

    int modeId = 1;
    juce::uint8 flags = 0;
    std::vector<juce::uint8> image; // the 142 bytes in transfer order
};
} // namespace sim
