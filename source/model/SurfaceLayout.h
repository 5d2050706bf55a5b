#pragma once

#include <juce_core/juce_core.h>

// Where each control of the keyboard's front panel lies on the editor's control surface, and
// what the surface calls it. Plain numbers, so that the editor, the preset sheet and the
// command-line tool share one layout.
struct SurfacePlace
{
    int cid;
    const char* caption; // the text under the control's view; empty where the surface shows none
    const char* name;    // the view's name: the caption, or what the control is
    int x, y, w, h;      // in the surface's own coordinates
};

// Every view of the surface, the mapped controls and the panel buttons outside every map.
const std::vector<SurfacePlace>& surfacePlaces();
// The place of a control; null for an id the surface has no view for.
const SurfacePlace* surfacePlaceOf (int cid);

// The controls the keyboard has but the editor does not offer (Prog, Adv. and the panel's
// Master, Tran and octave buttons): their views are shown disabled.
bool isInactiveControl (int cid);

// The control's caption as the surface shows it, or the view's name where it shows none.
juce::String surfaceCaptionOf (int cid);
