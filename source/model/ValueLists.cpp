/*
 * Builds the name tables the editor shows for each value a control can send: generic note and
 * controller names, one button table per workstation, and a Pro Tools table. Each workstation
 * table combines numbered blocks, a shared block and that workstation's column of the differing
 * table. The Defa functions turn a mode, a control kind and a list index into a value or a name.
 * HUI modes and kinds without a value list take shorter paths. Every table is a namespace-scope
 * constant built once at static initialisation.
 */
#include "ValueLists.h"
#include "Buttons.h"
#include "Arrays.h"

const std::array<const char*, 7> arrCurv = { "Curve 1", "Curve 2", "Curve 3", "Curve 4", "Curve 5", "Curve 6", "Curve 7" };
const std::array<const char*, 13> arrOcta = { "-4", "-3", "-2", "-1", "0", "+1", "+2", "+3", "+4", "+5", "+6", "+7", "+8" };
// Transposition offers the same thirteen steps as octave.
const std::array<const char*, 13> arrTran = arrOcta;
const std::array<const char*, 2> arrSus = { "when stepped", "when released" };
const std::array<const char*, 2> arrOnOff = { "On", "Off" };
const std::array<const char*, 2> arrYesNo = { "Yes", "No" };
const std::array<const char*, 2> arrFadOps = { "Instant", "Gradual" };

namespace
{
// Every entry starts as text, so numbers that get no name of their own show it instead of an empty
// name.
NameTable filled (const char* text)
{
    NameTable t;
    t.fill (text);
    return t;
}

// Writes "<prefix>1" .. "<prefix>count" from entry first on.
void numbered (NameTable& t, int first, int count, const char* prefix, int from = 1)
{
    // No bounds check: first + count must stay within the table. For example, numbered (t, 75, 5,
    // "Sound Control #", 6) writes entries 75 to 79 as "Sound Control #6" to "Sound Control #10".
    for (int k = 0; k < count; ++k)
        t[(size_t) (first + k)] = prefix + juce::String (from + k);
}

NameTable makeNoteNames()
{
    // Naturals carry a leading blank so that every name lines up with the sharps.
    static const char* const letters[12] = { " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B" };
    NameTable t;
    // Every entry is written here. The octave is n / 12 - 1, so note 60 is " C(4)" and note 0 is "
    // C(-1)".
    for (int n = 0; n < numNames; ++n)
        t[(size_t) n] = juce::String (letters[n % 12]) + "(" + juce::String (n / 12 - 1) + ")";
    return t;
}

NameTable makeControllerNames()
{
    // Numbers the lists below never name, such as 3 or 9, keep "--".
    auto t = filled ("--");
    const std::pair<int, const char*> named[] = {
        { 0, "Bank MSB*(GS)" }, { 1, "Modulation(GM)" }, { 2, "Breath" }, { 4, "Foot Pedal" },
        { 5, "Portamento Time(GM)" }, { 6, "Data Entry MSB(GM)" }, { 7, "Volume*(GM)" }, { 8, "Balance(GM)" },
        { 10, "Pan(GM)" }, { 11, "Expression*(GM)" }, { 38, "Data Entry LSB" }, { 64, "Hold Pedal #1*(GM)" },
        { 65, "Portamento(Gs)" }, { 66, "Sostenuto(Gs)" }, { 67, "Soft Pedal(Gs)" }, { 68, "Legato Pedal" },
        { 69, "Hold Pedal #2" }, { 70, "Sound Variation" }, { 71, "Sound Timbre" }, { 72, "Sound Release Time" },
        { 73, "Sound Attack Time" }, { 74, "Sound Brightness" }, { 84, "Portamento Control(GS)" },
        { 91, "Reverb Level(GS)" }, { 92, "Tremolo Depth" }, { 93, "Chorus Level(GS)" }, { 94, "Celeste Depth" },
        { 95, "Phaser Depth" }, { 96, "Data Increment" }, { 97, "Data Decrement" },
        { 98, "Non-RPN*Param LSB(GS)" }, { 99, "Non-RPN*Param MSB(GS)" }, { 100, "RPN*Parameter LSB(GM)" },
        { 101, "RPN*Parameter MSB(GM)" }, { 120, "All Sound Off*(GS)" }, { 121, "Reset All Contorllers(GM)" },
        { 122, "Local On/Off" }, { 123, "All Notes Off*(GM)" }, { 124, "Omni Mode Off" }, { 125, "Omni Mode On" },
        { 126, "Mono Mode On" }, { 127, "Poly Mode On" },
    };
    // None of these numbers falls in the three numbered ranges below (16-23, 75-79, 80-83), so the
    // order of the two steps does not change the result.
    for (auto& [n, text] : named)
        t[(size_t) n] = text;
    // Entries 16 to 23 become "Gp Control #1" to "#8".
    numbered (t, 16, 8, "Gp Control #");
    numbered (t, 75, 5, "Sound Control #", 6);
    // Entries 80 to 83 continue the count as "GP Control #5" to "#8".
    numbered (t, 80, 4, "GP Control #", 5);
    return t;
}

// The workstations' columns in the table of differing names.
enum Workstation { cubase, logic, samplitude, ableton, reason, reaper, studioOne, bitwig, numWorkstations };

// One row per note whose name depends on the workstation.
struct DifferingRow
{
    int note;
    // Indexed by Workstation, so each row holds exactly numWorkstations names in enum order.
    const char* names[numWorkstations];
};

// clang-format off
const DifferingRow differing[] = {
    { 40, { "Page<<", "Track", "Track", "I/O", "Page Up", "", "", "Track" } },
    { 41, { "Page>>", "Send", "AuxSend", "Send", "Page Down", "", "Send", "Send" } },
    { 42, { "Pan", " Pan/Surrnd", "Pan", "Pan", "Pan", "Pan", "Pan", "Pan" } },
    { 43, { "Ins", "Plug-in", "Plugins", "Instrument Rack", "Plugin", "Plug-in", "Plug-in", "Device" } },
    { 44, { "EQ", "EQ", "EQ", "", "EQ", "", "", "PageUp" } },
    { 45, { "FX-Send", "Instrmt", "", "", "FX Send", "", "FX", "PageDwn" } },
    { 51, { "Edit", "", "Mixer", "Return Track", "Edit", "", "Global View", "" } },
    { 53, { "SMPTE/Beats", "SMPTE/Beats", "SMPTE/Beats", "SMPTE/Beats", "SMPTE/Beats", "SMPTE/Beats", "SMPTE/Beats", "Tempo/Ticks" } },
    { 54, { "F1", "F1", "Marker1", "", "F1", "F1", "F1", "F1" } },
    { 55, { "F2", "F2", "Marker2", "", "F2", "F2", "F2", "F2" } },
    { 56, { "F3", "F3", "Marker3", "", "F3", "F3", "F3/Mixer", "F3" } },
    { 57, { "F4", "F4", "Marker4", "", "F4", "F4", "F4", "F4" } },
    { 58, { "F5", "F5", "Marker5", "", "F5", "F5", "F5", "F5" } },
    { 59, { "F6", "F6", "Marker6", "", "F6", "F6", "F6", "" } },
    { 60, { "F7", "F7", "Marker7", "", "F7", "F7", "F7", "" } },
    { 61, { "F8", "F8", "Marker8", "", "F8", "F8", "F8", "" } },
    { 62, { "", "", "", "", "MIDI TRACKS", "", "", " Note Editor" } },
    { 63, { "", "", "", "", "INPUTS", "", "", " Auto Editor" } },
    { 64, { "", "", "", "", "TRACKS", "", "Audio Tracks", "Toggle Device" } },
    { 65, { "", "", "", "", "INSTRUMENT", "", "Instrument", "Mixer" } },
    { 66, { "", "", "", "", "AUX", "", "Aux", "" } },
    { 67, { "", "", "PrevObj", "", "BUSSES", "", "Busses", "" } },
    { 68, { "", "", "NextObj", "", "OUTPUTS", "", "Master", "" } },
    { 69, { "", "", "", "", "USER", "", "User", "Browser" } },
    { 70, { "Undo", "Shift", "Ctrl", "", "Undo", "Shift", "Shift", "Shift" } },
    { 71, { "Redo", "", "Option", "", "Option", "Option", "", "Option" } },
    { 72, { "Save", "", "", "", "Save", "Ctrl", "", "" } },
    { 73, { "", "", "Cmd/Alt", "", "Cmd/Alt", "Cmd/Alt", "", "" } },
    { 74, { "Read", "Read/Off", "Read/Off", "View Selector", "Read", "Read", "Read", "Read/Off" } },
    { 75, { "Write", "Write", "Write", "Track / Clip", "Write", "Write", "Write", "Write" } },
    { 76, { "", "Trim", "Undo", "Undo", "Trim", "Trim", "Latch", "Trim" } },
    { 77, { "", "Touch", "Latch", "Show/Hid Browser", "AUTOMATION:TOUCH", "Touch", "Touch", "Touch" } },
    { 78, { "Mixer", "Latch", "Touch", "Show/Clp Detail", "", "Latch", "", "Latch" } },
    { 79, { "Motor", "Group", "Trim", "", "Motors", "", "", "" } },
    { 80, { "VSTi", "Save", "", "Redo", "VST", "Save", "Save", "" } },
    { 81, { "Master", "Undo", "Reduce", "Draw Mode", "Master", "Undo", "Undo", "Undo" } },
    { 82, { "", "Cancel", "", "Add", "Cancel", "", "Cancel", "Cancel" } },
    { 83, { "Shift", "Enter", "Save", "Follow", "Mixer", "", "Enter", "Enter" } },
    { 84, { "Trnspt<", "Marker", "Marker Mode", "Prev", "Marker", "Marker Mode", "Marker Mode", "" } },
    { 85, { "Trnspt>", "Nudge", "Object", "Next", "Nudge", "Normal", "", "" } },
    { 86, { "Loop", "Loop", "Loop", "Loop", "", "Loop", "Loop", "Loop" } },
    { 87, { "Punch", "Drop", "Punch", "Punch In", "Drop", "Record Mode", "Auto Punch", "" } },
    { 88, { "Prev", "Replace", "", "Punch Out", "Prev", "", "", "OVR" } },
    { 89, { "Add", "Click", "Click", "Start", "Loop", "Metronm", "Metronm", "Metronm" } },
    { 90, { "Next", "Solos", "", "End", "Next", "Solos", "Solos", "Groove" } },
    { 95, { "Record", "Record", "Record", "Record", "Record", "Record", "Record/AddMark", "Record" } },
    { 102, { "Usr B", "User B", "", "", "", "", ">/||", "" } },
    { 103, { "Usr A", "User A", "", "", "", "", "", "" } },
    { 113, { "SMPTE LED", "", "", "", "", "", "", "" } },
    { 114, { "Beats LED", "", "", "", "", "", "", "" } },
};
// clang-format on

NameTable makeWorkstationNames (Workstation w)
{
    NameTable t; // entries 115..127 stay empty
    // Blocks of eight: 0-7 REC.1-8, 8-15 SOLO., 16-23 MUTE., 24-31 SEL., 32-39 Mon1-8, and 104-111
    // Touch.1-8.
    numbered (t, 0, 8, "REC.");
    numbered (t, 8, 8, "SOLO.");
    numbered (t, 16, 8, "MUTE.");
    numbered (t, 24, 8, "SEL.");
    numbered (t, 32, 8, "Mon");
    numbered (t, 104, 8, "Touch.");

    // None of these numbers appears in the differing table or in the numbered blocks, so each
    // entry is written only once.
    const std::pair<int, const char*> shared[] = {
        { 46, "<<8" }, { 47, "8>>" }, { 48, "1<" }, { 49, ">1" }, { 50, "Flip" }, { 52, "Name/Value" },
        { 91, "Rewind" }, { 92, "FastFwd" }, { 93, "Stop" }, { 94, "Play" }, { 96, "Up" }, { 97, "Down" },
        { 98, "Left" }, { 99, "Right" }, { 100, "Zoom" }, { 101, "Scrub" }, { 112, "Touch.M" },
    };
    for (auto& [n, text] : shared)
        t[(size_t) n] = text;

    // Takes column w of each row. An empty string leaves that button unnamed for that workstation:
    // note 40 is "Page<<" for cubase but empty for reaper.
    for (auto& row : differing)
        t[(size_t) row.note] = row.names[w];
    return t;
}

NameTable makeProToolsNames()
{
    NameTable t; // entries from numHuiFunctions on stay empty: never shown
    numbered (t, 0, 8, "Vol.");
    // Entry 8 sits between two blocks, which shifts every later block: Pan.1 is entry 9 and REC.1
    // is entry 19.
    t[8] = "Vol.M?";
    numbered (t, 9, 8, "Pan.");
    t[17] = "Tape Tspt?";
    t[18] = "(nil)";
    numbered (t, 19, 8, "REC.");
    numbered (t, 27, 8, "SOLO.");
    numbered (t, 35, 8, "MUTE.");
    // SEL. has seven entries, 43 to 49.
    numbered (t, 43, 7, "SEL.");
    return t;
}

bool hasValueList (int kind)
{
    // Only these kinds have a list to choose from. Every other kind gets value 0 and, outside HUI,
    // an empty name.
    return kind == CtKind::button || kind == CtKind::jogWheel || kind == CtKind::fader;
}
} // namespace

namespace GenericNames
{
const NameTable note = makeNoteNames();
const NameTable cc = makeControllerNames();
const NameTable prog = filled ("--");
const NameTable pitch = filled ("--");
} // namespace GenericNames

// Indexed by type id in this order: 0 note, 1 cc, 2 program, 3 pitch.
const std::array<const NameTable*, 4> NCPP = { &GenericNames::note, &GenericNames::cc, &GenericNames::prog,
                                               &GenericNames::pitch };

// One table per workstation, each built from the shared parts and that workstation's column.
const NameTable cubaseNotes = makeWorkstationNames (cubase);
const NameTable logicNotes = makeWorkstationNames (logic);
const NameTable samplitudeNotes = makeWorkstationNames (samplitude);
const NameTable abletonLiveNotes = makeWorkstationNames (ableton);
const NameTable reasonNotes = makeWorkstationNames (reason);
const NameTable reaperNotes = makeWorkstationNames (reaper);
const NameTable studioOneNotes = makeWorkstationNames (studioOne);
const NameTable bitwigNotes = makeWorkstationNames (bitwig);

const NameTable protoolsControlNames = makeProToolsNames();

namespace Defa
{
juce::String nameAt (const NameTable& table, int i)
{
    // An out-of-range index gives an empty name instead of reading past the table; both -1 and
    // numNames do.
    return juce::isPositiveAndBelow (i, numNames) ? table[(size_t) i] : juce::String();
}

juce::String getGenericName (int typeId, int i)
{
    // A typeId outside 0 to 3 also gives an empty name.
    return juce::isPositiveAndBelow (typeId, (int) NCPP.size()) ? nameAt (*NCPP[(size_t) typeId], i) : juce::String();
}

int nSelsInFunc2 (int mode, int kind)
{
    // Modes where isMack holds offer numNames choices for every kind. Other modes offer
    // numHuiFunctions choices for buttons and none for any other kind.
    if (CtMode (mode).isMack())
        return numNames;
    return kind == CtKind::button ? numHuiFunctions : 0;
}

// List entry i has the value i; the mode is ignored.
int getButtonValue (int, int i) { return i; }

int getValueHUI (int, int kind, int i) { return hasValueList (kind) ? i : 0; }

// Both branches give i for kinds with a list and 0 otherwise, so in every mode the value is the
// index or 0.
int getValue2 (int mode, int kind, int i)
{
    if (CtMode (mode).isHUI())
        return getValueHUI (mode, kind, i);
    return hasValueList (kind) ? getButtonValue (mode, i) : 0;
}

int getValue (int mode, int kind, int i) { return getValue2 (mode, kind, i); }

int selForval2 (int mode, int kind, int v)
{
    // Reverse lookup by linear scan. For a button, v = 5 gives 5, and a v at or past n gives -1.
    // In isMack modes a kind without a list still has n = numNames while every value is 0, so v =
    // 0 gives 0 and any other v gives -1.
    const int n = nSelsInFunc2 (mode, kind);
    for (int i = 0; i < n; ++i)
        if (getValue2 (mode, kind, i) == v)
            return i;
    return -1;
}

juce::String getNameHUI (int, int kind, int i)
{
    // For kinds without a list the name is the table's first entry, "Vol.1", whatever i is.
    return hasValueList (kind) ? nameAt (protoolsControlNames, i) : protoolsControlNames[0];
}

juce::String getButtonName (int mode, int i)
{
    // Cubase and any mode not listed use the Cubase table, while proTools uses the same table as
    // the HUI names.
    switch (mode)
    {
        case CtMode::logic: return nameAt (logicNotes, i);
        case CtMode::samplitude: return nameAt (samplitudeNotes, i);
        case CtMode::abletonLive: return nameAt (abletonLiveNotes, i);
        case CtMode::proTools: return nameAt (protoolsControlNames, i);
        case CtMode::reason: return nameAt (reasonNotes, i);
        case CtMode::reaper: return nameAt (reaperNotes, i);
        case CtMode::studioOne: return nameAt (studioOneNotes, i);
        case CtMode::bitwig: return nameAt (bitwigNotes, i);
        default: return nameAt (cubaseNotes, i);
    }
}

juce::String getName3 (int mode, int kind, int i, int code)
{
    if (CtMode (mode).isHUI())
        return getNameHUI (mode, kind, i);
    if (! hasValueList (kind))
        return {};
    // Outside User Defined a note is named after the workstation's own button function.
    if (code == 9 && mode != CtMode::proTools && mode != CtMode::userDefined)
        return getButtonName (mode, i);
    // getGenericName's range check turns any type index selForMsgType gives outside 0 to 3 into an
    // empty name.
    return getGenericName (selForMsgType (code), i);
}
} // namespace Defa
