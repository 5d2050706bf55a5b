#pragma once

#include "SimulatedUnit.h"

#include <iostream>

// Trying the program without a keyboard: a virtual MIDI bus with one simulated unit takes the
// place of the system's MIDI service (the editor's and velmo's --simulate MODEL).
namespace sim
{
// The product id of a model's display name (letter case and surrounding blanks ignored);
// 2000 when the catalogue has no product of that name.
int productIdForModel (const juce::String& model);

// Whether installSimulation would take the model (and its state), without installing anything.
juce::Result checkSimulation (const juce::String& model);

// Installs the bus with one unit of that model (one that can also be put into upgrade mode and
// upgraded, see UpgradableUnit), replacing any earlier simulation. Fails, and
// changes nothing, for a name the catalogue does not know or a model no port name leads to.
// "MODEL:half-written" starts the unit as an upgrade interrupted after the erase leaves it: in
// upgrade mode, where it stays until it is flashed again. "MODEL:plugged-after=MS" starts it
// unplugged and plugs it in MS milliseconds later; "MODEL:unplugged-after=MS" pulls it out
// MS milliseconds after start, whatever it is doing.
juce::Result installSimulation (const juce::String& model, std::ostream& report = std::cout);

// The installed unit; null when no simulation is installed.
SimulatedUnit* installedUnit();

// Removes the simulation and gives back the MIDI backend that was in use before it.
void removeSimulation();
} // namespace sim
