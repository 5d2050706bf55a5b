/*
 * Holds one fixed table of surface views and answers lookups by control id with a linear search.
 * The caption helper gives an empty text for an id with no view.
 */
#include "SurfaceLayout.h"

const std::vector<SurfacePlace>& surfacePlaces()
{
    // The piano is 42.2 pixels per key group x 16.
    static const std::vector<SurfacePlace> places = {
        { 1, "R", "R", 36, 17, 25, 25 },           { 2, "W", "W", 73, 17, 25, 25 },
        { 3, "Stop", "Stop", 36, 55, 25, 25 },     { 4, "<<", "<<", 73, 55, 25, 25 },
        { 5, ">>", ">>", 110, 55, 25, 25 },        { 6, "Play", "Play", 147, 55, 25, 25 },
        { 7, "Rec", "Rec", 184, 55, 25, 25 },      { 8, "Loop", "Loop", 184, 17, 25, 25 },
        { 9, "1<", "1<", 147, 93, 25, 25 },        { 10, "SOLO", "SOLO", 36, 118, 25, 25 },
        { 11, ">1", ">1", 184, 93, 25, 25 },       { 12, "MUTE", "MUTE", 36, 156, 25, 25 },
        { 13, "<<8", "<<8", 147, 131, 25, 25 },    { 14, "REC", "REC", 36, 194, 25, 25 },
        { 15, "8>>", "8>>", 184, 131, 25, 25 },    { 16, "", "Jog Button", 64, 131, 76, 37 },
        { 17, "", "Jog Wheel", 64, 93, 76, 39 },   { 18, "Prog", "Prog", 147, 17, 25, 25 },
        { 19, "Adv.", "Adv.", 110, 17, 25, 25 },   { 20, "", "Fader", 95, 169, 18, 114 },
        { 31, "", "Keys", 257, 59, 675, 174 },     { 32, "Sustain", "Sustain", 704, 240, 30, 28 },
        { 33, "Express", "Express", 818, 240, 30, 28 }, { 34, "Pitch", "Pitch", 212, 222, 19, 49 },
        { 35, "Mod", "Mod", 147, 222, 19, 49 },    { 40, "Master", "Master", 36, 245, 25, 25 },
        { 41, "Tran", "Tran", 146, 179, 25, 25 },  { 42, "<Oct", "<Oct", 178, 179, 25, 25 },
        { 43, "ave>", "ave>", 207, 179, 25, 25 },
    };
    // A function-local static is built once on the first call, so the references and pointers
    // handed out stay valid for the rest of the run.
    return places;
}

const SurfacePlace* surfacePlaceOf (int cid)
{
    // Ids 21 to 30 and 36 to 39 have no row, so they return null, as do 0 and anything above 43.
    for (const auto& p : surfacePlaces())
        if (p.cid == cid)
            return &p;
    return nullptr;
}

bool isInactiveControl (int cid)
{
    // Each of these ids has a row in the table, so its view exists and is only disabled.
    return cid == 18 || cid == 19 || (cid >= 40 && cid <= 43);
}

juce::String surfaceCaptionOf (int cid)
{
    const auto* p = surfacePlaceOf (cid);
    // Uses the name column, not the caption column: id 17 gives "Jog Wheel" although its caption
    // is empty.
    return p != nullptr ? juce::String (p->name) : juce::String();
}
