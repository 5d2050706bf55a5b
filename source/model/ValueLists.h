#pragma once

#include <juce_core/juce_core.h>
#include <array>

// The lists the editor's selectors offer and the names it shows for every value.
// A selector index is what the map stores; the option lists below are in selector order.

extern const std::array<const char*, 7> arrCurv;    // piano velocity curve
extern const std::array<const char*, 13> arrOcta;   // piano octave, "-4" to "+8"
extern const std::array<const char*, 13> arrTran;   // piano transposition, same texts
extern const std::array<const char*, 2> arrSus;     // sustain pedal polarity
extern const std::array<const char*, 2> arrOnOff;   // wheel return, button toggle
extern const std::array<const char*, 2> arrYesNo;   // knob direction
extern const std::array<const char*, 2> arrFadOps;  // fader operating mode

// One name per MIDI data value 0..127.
constexpr int numNames = 128;
using NameTable = std::array<juce::String, numNames>;

// Generic names by message type; kept in a namespace of their own because their short names
// would otherwise be taken by the whole program.
namespace GenericNames
{
extern const NameTable note;   // " C(-1)" .. " G(9)"
extern const NameTable cc;     // controller names, "--" where unnamed
extern const NameTable prog;   // "--" throughout
extern const NameTable pitch;  // "--" throughout
} // namespace GenericNames

// The generic tables by type id: note, controller, program, pitch bend.
extern const std::array<const NameTable*, 4> NCPP;

// Each workstation's names for the notes its Mackie Control buttons send.
extern const NameTable cubaseNotes, logicNotes, samplitudeNotes, abletonLiveNotes, reasonNotes,
    reaperNotes, studioOneNotes, bitwigNotes;

// The HUI functions a button can carry in Pro Tools: 50 named values, the rest empty.
constexpr int numHuiFunctions = 50;
extern const NameTable protoolsControlNames;

namespace Defa
{
// Entry i of a name table; the empty name for an index outside it.
juce::String nameAt (const NameTable& table, int i);
// Entry i of the generic table of a type id (0..3); empty outside.
juce::String getGenericName (int typeId, int i);

int nSelsInFunc2 (int mode, int kind);
int getValue (int mode, int kind, int i);
int getValue2 (int mode, int kind, int i);
int getValueHUI (int mode, int kind, int i);
int getButtonValue (int mode, int i);
int selForval2 (int mode, int kind, int v);

juce::String getName3 (int mode, int kind, int i, int code);
juce::String getNameHUI (int mode, int kind, int i);
juce::String getButtonName (int mode, int i);
} // namespace Defa
