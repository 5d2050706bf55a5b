/*
 * Checks the name and value lookups for controller entries by workstation mode and controller
 * kind: per-workstation button names, generic note and controller names, list lengths, the value
 * behind an entry and the entry behind a value. Each table is probed at typical entries, at its
 * edges and just outside them, where the lookups give an empty name or -1. getName3 ties these
 * together, choosing a workstation name, a HUI name or a generic name from the mode, the kind and
 * a message code.
 */
#include "ValueLists.h"
#include "Buttons.h"

#include <gtest/gtest.h>

namespace
{
// Short aliases keep each row of the case tables below on one line.
constexpr int button = CtKind::button, knob = CtKind::jogWheel, fader = CtKind::fader;
constexpr int piano = CtKind::piano, pedal = CtKind::pedalAndWheel;
constexpr int nuendo = CtMode::nuendo, cubase = CtMode::cubase, logic = CtMode::logic, samplitude = CtMode::samplitude,
              ableton = CtMode::abletonLive, proTools = CtMode::proTools, userDefined = CtMode::userDefined,
              reason = CtMode::reason, reaper = CtMode::reaper, studioOne = CtMode::studioOne, bitwig = CtMode::bitwig;

// One expected button name: the mode selects the workstation table and note indexes into it.
struct NameCase
{
    int mode, note;
    const char* name;
};

// Shared entries, every differing row's oddities (leading blanks, empty cells, ranges) and
// the empty tail, per workstation.
const NameCase buttonNames[] = {
    { cubase, 0, "REC.1" }, { cubase, 15, "SOLO.8" }, { cubase, 39, "Mon8" }, { cubase, 94, "Play" },
    { cubase, 40, "Page<<" }, { cubase, 76, "" }, { cubase, 102, "Usr B" }, { cubase, 113, "SMPTE LED" },
    { cubase, 114, "Beats LED" }, { cubase, 112, "Touch.M" }, { cubase, 115, "" }, { cubase, 127, "" },
    { logic, 70, "Shift" }, { logic, 42, " Pan/Surrnd" }, { logic, 103, "User A" }, { logic, 113, "" },
    { logic, 45, "Instrmt" }, { logic, 51, "" },
    { samplitude, 41, "AuxSend" }, { samplitude, 54, "Marker1" }, { samplitude, 61, "Marker8" },
    { samplitude, 67, "PrevObj" }, { samplitude, 45, "" },
    { ableton, 40, "I/O" }, { ableton, 54, "" }, { ableton, 59, "" }, { ableton, 75, "Track / Clip" },
    { ableton, 43, "Instrument Rack" }, { ableton, 89, "Start" },
    { reason, 40, "Page Up" }, { reason, 62, "MIDI TRACKS" }, { reason, 77, "AUTOMATION:TOUCH" },
    { reason, 86, "" }, { reason, 89, "Loop" }, { reason, 79, "Motors" },
    { reaper, 40, "" }, { reaper, 72, "Ctrl" }, { reaper, 87, "Record Mode" }, { reaper, 89, "Metronm" },
    { studioOne, 56, "F3/Mixer" }, { studioOne, 57, "F4" }, { studioOne, 95, "Record/AddMark" },
    { studioOne, 102, ">/||" }, { studioOne, 76, "Latch" }, { studioOne, 40, "" },
    { bitwig, 53, "Tempo/Ticks" }, { bitwig, 62, " Note Editor" }, { bitwig, 63, " Auto Editor" },
    { bitwig, 58, "F5" }, { bitwig, 59, "" }, { bitwig, 88, "OVR" }, { bitwig, 90, "Groove" },
    { bitwig, 91, "Rewind" },
    // Modes without a table of their own use the Cubase names.
    { nuendo, 70, "Undo" }, { userDefined, 40, "Page<<" }, { 11, 83, "Shift" }, { -1, 94, "Play" },
    // Pro Tools answers with its HUI function names.
    { proTools, 19, "REC.1" }, { proTools, 8, "Vol.M?" }, { proTools, 49, "SEL.7" }, { proTools, 50, "" },
};
} // namespace

TEST (ValueLists, WorkstationButtonNames)
{
    for (auto& c : buttonNames)
        EXPECT_EQ (Defa::getButtonName (c.mode, c.note), juce::String (c.name)) << "mode " << c.mode << " note " << c.note;
}

TEST (ValueLists, SharedAndGenericEntriesAreComplete)
{
    // The shared ranges are the same in all eight workstations.
    for (int mode : { cubase, logic, samplitude, ableton, reason, reaper, studioOne, bitwig })
    {
        // Notes 31, 52, 101 and 104 sit in the shared part of the tables, so every workstation
        // gives the same names for them.
        EXPECT_EQ (Defa::getButtonName (mode, 31), "SEL.8");
        EXPECT_EQ (Defa::getButtonName (mode, 104), "Touch.1");
        EXPECT_EQ (Defa::getButtonName (mode, 52), "Name/Value");
        EXPECT_EQ (Defa::getButtonName (mode, 101), "Scrub");
    }
    // numNames bounds each generic array; every program and pitch entry holds the placeholder
    // "--".
    for (int n = 0; n < numNames; ++n)
    {
        EXPECT_EQ (GenericNames::prog[(size_t) n], "--");
        EXPECT_EQ (GenericNames::pitch[(size_t) n], "--");
        // Every note name ends with its octave in brackets, and no controller entry is left empty.
        EXPECT_TRUE (GenericNames::note[(size_t) n].endsWith (")"));
        EXPECT_TRUE (GenericNames::cc[(size_t) n].isNotEmpty());
    }
}

TEST (ValueLists, GenericNames)
{
    // The octave is the note number divided by 12, less one, and natural notes carry a leading
    // blank to line up with sharps: 69 / 12 = 5, less one gives 4, and 69 % 12 = 9 is A, so "
    // A(4)".
    const std::pair<int, const char*> notes[] = { { 0, " C(-1)" }, { 1, "C#(-1)" }, { 12, " C(0)" }, { 60, " C(4)" },
                                                  { 69, " A(4)" }, { 70, "A#(4)" }, { 127, " G(9)" } };
    for (auto& [n, name] : notes)
        EXPECT_EQ (Defa::getGenericName (CtType::note, n), name) << n;

    // Controller names are expected exactly as the table spells them, with "--" for numbers that
    // have no name.
    const std::pair<int, const char*> controllers[] = {
        { 0, "Bank MSB*(GS)" }, { 3, "--" }, { 7, "Volume*(GM)" }, { 16, "Gp Control #1" }, { 23, "Gp Control #8" },
        { 24, "--" }, { 75, "Sound Control #6" }, { 79, "Sound Control #10" }, { 80, "GP Control #5" },
        { 83, "GP Control #8" }, { 121, "Reset All Contorllers(GM)" }, { 127, "Poly Mode On" },
    };
    for (auto& [n, name] : controllers)
        EXPECT_EQ (Defa::getGenericName (CtType::cc, n), name) << n;
}

TEST (ValueLists, NamesOutsideTheTablesAreEmpty)
{
    // Indexes just below, just above and far beyond the 0..127 range.
    for (int i : { -1, 128, 1000 })
    {
        EXPECT_EQ (Defa::getButtonName (cubase, i), "");
        EXPECT_EQ (Defa::getButtonName (proTools, i), "");
        EXPECT_EQ (Defa::getNameHUI (proTools, button, i), "");
        EXPECT_EQ (Defa::getGenericName (CtType::cc, i), "");
        // Looking names up by message code, an index outside the list gives an empty name whatever
        // the code.
        EXPECT_EQ (Defa::getName3 (userDefined, button, i, 11), "");
        EXPECT_EQ (Defa::getName3 (logic, button, i, 9), "");
    }
    // Message types -1 and 4 have no generic list.
    EXPECT_EQ (Defa::getGenericName (-1, 5), "");
    EXPECT_EQ (Defa::getGenericName (4, 5), "");
    // A code without a name list names nothing.
    EXPECT_EQ (Defa::getName3 (userDefined, button, 5, 13), "");
}

TEST (ValueLists, ValueListLengths)
{
    // -1 stands for a kind outside the known ones and still gets the full list in these modes.
    for (int kind : { piano, pedal, button, knob, fader, -1 })
    {
        for (int mode : { nuendo, cubase, logic, userDefined, reason, bitwig })
            EXPECT_EQ (Defa::nSelsInFunc2 (mode, kind), 128);
        // Pro Tools lists only its 50 HUI button functions and has no entries for any other kind.
        EXPECT_EQ (Defa::nSelsInFunc2 (proTools, kind), kind == button ? 50 : 0);
    }
}

TEST (ValueLists, ValuesAndTheirEntries)
{
    // For buttons and faders an entry's value is its index; piano and pedal entries all give 0.
    EXPECT_EQ (Defa::getValue2 (cubase, button, 94), 94);
    EXPECT_EQ (Defa::getValue2 (proTools, fader, 3), 3);
    EXPECT_EQ (Defa::getValue2 (cubase, piano, 94), 0);
    EXPECT_EQ (Defa::getValue2 (proTools, pedal, 7), 0);
    // getValue gives the same result as getValue2 for this entry.
    EXPECT_EQ (Defa::getValue (logic, knob, 12), Defa::getValue2 (logic, knob, 12));

    struct Case { int mode, kind, v, entry; };
    // selForval2 inverts getValue2: a value inside the list gives its entry and anything else -1.
    // Pro Tools buttons stop at entry 49, a Pro Tools knob has no list at all, and for piano and
    // pedal only value 0 finds an entry, entry 0.
    const Case cases[] = {
        { cubase, button, 94, 94 }, { userDefined, knob, 0, 0 }, { reason, fader, 127, 127 },
        { cubase, button, 200, -1 }, { logic, fader, -1, -1 }, { userDefined, button, 128, -1 },
        { proTools, button, 49, 49 }, { proTools, button, 50, -1 }, { proTools, knob, 0, -1 },
        { cubase, piano, 0, 0 }, { cubase, piano, 5, -1 }, { userDefined, pedal, 0, 0 }, { proTools, piano, 0, -1 },
    };
    for (auto& c : cases)
        EXPECT_EQ (Defa::selForval2 (c.mode, c.kind, c.v), c.entry) << c.mode << "/" << c.kind << "/" << c.v;
}

TEST (ValueLists, EntryNamesByModeKindAndMessageType)
{
    struct Case { int mode, kind, i, code; const char* name; };
    // Code 9 takes the workstation's function name for the note and code 11 falls back to generic
    // controller names; User Defined names notes as plain notes. Pedal and piano entries have no
    // name under Cubase, and Pro Tools gives HUI function names whatever the code.
    const Case cases[] = {
        { cubase, button, 94, 9, "Play" },          // a note named after the workstation's function
        { logic, button, 70, 9, "Shift" },
        { reason, knob, 40, 9, "Page Up" },
        { cubase, button, 7, 11, "Volume*(GM)" },   // any other type is named generically
        { userDefined, button, 60, 9, " C(4)" },    // User Defined notes are plain notes
        { userDefined, fader, 7, 11, "Volume*(GM)" },
        { userDefined, button, 7, 12, "--" },
        { userDefined, button, 100, 14, "--" },
        { cubase, pedal, 7, 11, "" },               // no value list: no name
        { cubase, piano, 60, 9, "" },
        { proTools, button, 19, 9, "REC.1" },       // Pro Tools always names HUI functions
        { proTools, knob, 0, 11, "Vol.1" },
        { proTools, pedal, 19, 11, "Vol.1" },       // any other kind: the first function's name
    };
    for (auto& c : cases)
        EXPECT_EQ (Defa::getName3 (c.mode, c.kind, c.i, c.code), juce::String (c.name))
            << c.mode << "/" << c.kind << "/" << c.i << "/" << c.code;

    // Under code 12 every User Defined button index gives "--".
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (Defa::getName3 (userDefined, button, i, 12), "--");
}
