/*
 * Builds one row for each control of a map that has a place on the surface and is active. Each row
 * holds the control's caption, message type, channel and number, and a display name chosen by its
 * kind.
 */
#include "ControlSummary.h"
#include "Arrays.h"
#include "SurfaceLayout.h"
#include "ValueLists.h"

juce::String displayNameOf (CtMode mode, int cid, CtType type, int number, const juce::ValueTree& control)
{
    if (controlIsPiano (cid))
    {
        // The selector lists the octave byte less 4; a map without it plays the factory octave.
        const int octave = control.getProperty (Tags::ocva, piano0[1]);
        // Example: with no octave property the factory byte 8 is used, which is index 4 of
        // arrOcta; a value below 4 or past the end of the list gives an empty name.
        const int index = octave - 4;
        return juce::isPositiveAndBelow (index, (int) arrOcta.size()) ? "Octave " + juce::String (arrOcta[(size_t) index])
                                                                       : juce::String();
    }
    if (controlIsPedalOrWheel (cid))
        return Defa::getGenericName (type, number);

    // Other controls are named from the entry that selForval2 finds for their number, with the
    // type passed as its status-nibble code from getMstyForSel.
    const int kind = Defa::kindForCid (cid);
    const int entry = Defa::selForval2 (mode, kind, number);
    return Defa::getName3 (mode, kind, entry, Defa::getMstyForSel (type));
}

std::vector<ControlSummary> summariseControls (const CtMap& map)
{
    const CtMode mode = map.getCtMode();
    std::vector<ControlSummary> rows;
    for (int cid = 1; cid <= map.getNumControls(); ++cid)
    {
        if (surfacePlaceOf (cid) == nullptr || isInactiveControl (cid))
            continue;
        const auto control = map.getControlById (cid);
        const CtType type (control.getProperty (Tags::type, "note").toString());
        const int channel = control.getProperty (Tags::chan, 1);
        // Missing properties read as note, channel 1 and number 0.
        const int number = control.getProperty (Tags::value, 0);
        rows.push_back ({ cid, surfaceCaptionOf (cid), type, channel, number,
                          displayNameOf (mode, cid, type, number, control) });
    }
    return rows;
}
