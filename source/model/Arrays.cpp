/*
 * Holds the classification of controls by cid, the factory device image, a process-wide working
 * copy of it, and the Defa readers that answer what the image holds for a mode and a cid. Readers
 * find a record through aids: mappCid2Aid picks the row in a mode's button table (arrForMoid) or
 * in the pedal-and-wheel table. The write helpers change record bytes in place. The working tables
 * and the flags byte of preSend are shared mutable state; resetWorkingSetMackie restores the
 * tables but leaves the flags as they are.
 */
#include "Arrays.h"
#include "Buttons.h"
#include "tsl.h"

bool inRange (int value, int low, int high) { return low <= value && value <= high; }
bool eqv (int a, int b) { return a == b; }

// Buttons are cids 1 to 16, 18, 19 and 40 to 43; each other kind has a single cid.
bool controlIsButton (int cid) { return inRange (cid, 1, 16) || inRange (cid, 18, 19) || inRange (cid, 40, 43); }
bool controlIsKnob (int cid) { return eqv (cid, 17); }
bool controlIsFader (int cid) { return eqv (cid, 20); }
bool controlIsPiano (int cid) { return eqv (cid, 31); }
bool controlIsSustain (int cid) { return eqv (cid, 32); }
bool controlIsExpress (int cid) { return eqv (cid, 33); }
bool controlIsPitchWheel (int cid) { return eqv (cid, 34); }
bool controlIsModulWheel (int cid) { return eqv (cid, 35); }
bool controlIsPedal (int cid) { return controlIsSustain (cid) || controlIsExpress (cid); }
bool controlIsWheel (int cid) { return controlIsPitchWheel (cid) || controlIsModulWheel (cid); }
bool controlIsPedalOrWheel (int cid) { return controlIsPedal (cid) || controlIsWheel (cid); }

// Cids 0 to 20 map to themselves, and the pedals and wheels, cids 32 to 35, map to 0 to 3, their
// rows in suExPiMo; every other cid maps to 0.
const std::array<int, numAids> aids = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                        16, 17, 18, 19, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };

int cid2aid (int cid) { return aids[(size_t) cid]; }
// Because cids above 35 give 0, the buttons 40 to 43 read record 0 of their table, as cid 0 does.
int mappCid2Ind (int cid) { return (cid <= 0 || cid > 35) ? 0 : cid2aid (cid); }
int mappCid2Aid (int cid) { return mappCid2Ind (cid); }
int getLo4 (juce::uint8 byte) { return byte & 0x0f; }
bool isUsdf (int mode) { return mode == CtMode::userDefined; }

const char* const msgTypes[4] = { "Note", "CC", "Program", "Pitch Bend" };
const std::array<int, 4> valOfSele = { 9, 11, 12, 14 };

// The inverse of valOfSele, but it gives 9 for any other code; selForMsgType below does the same
// and gives -1 instead.
int ty2sel (int code)
{
    switch (code)
    {
        case 9: return 0;
        case 11: return 1;
        case 12: return 2;
        case 14: return 3;
        default: return 9;
    }
}

const PianoRecord piano0 = { 0x90, 0x08, 0x08, 0x00, 0xF1 };

const PedalTable suExPiMo0 = { {
    { 0x0B, 0xB0, 64, 0x00, 0x7F, 0xF1 },
    { 0x0B, 0xB0, 11, 0x00, 0x7F, 0xF1 },
    { 0x1E, 0xE0, 1, 0x01, 0x00, 0x00 },
    { 0x1B, 0xB0, 1, 0x00, 0x00, 0x00 },
} };

const ButtonTable cb0 = { {
    { 0x09, 0x90, 50, 0x7F, 0x00 },
    { 0x09, 0x90, 74, 0x7F, 0x00 },
    { 0x09, 0x90, 75, 0x7F, 0x00 },
    { 0x09, 0x90, 93, 0x7F, 0x00 },
    { 0x09, 0x90, 91, 0x7F, 0x00 },
    { 0x09, 0x90, 92, 0x7F, 0x00 },
    { 0x09, 0x90, 94, 0x7F, 0x00 },
    { 0x09, 0x90, 95, 0x7F, 0x00 },
    { 0x09, 0x90, 86, 0x7F, 0x00 },
    { 0x09, 0x90, 23, 0x7F, 0x00 },
    { 0x09, 0x90, 0, 0x7F, 0x00 },
    { 0x09, 0x90, 23, 0x7F, 0x00 },
    { 0x09, 0x90, 8, 0x7F, 0x00 },
    { 0x09, 0x90, 46, 0x7F, 0x00 },
    { 0x09, 0x90, 16, 0x7F, 0x00 },
    { 0x09, 0x90, 47, 0x7F, 0x00 },
    { 0x09, 0x90, 32, 0x7F, 0x00 },
    { 0x0B, 0xB0, 16, 0x00, 0x80 },
    { 0x0C, 0xC0, 0, 0x00, 0x00 },
    { 0x0B, 0xB0, 60, 0x00, 0x80 },
    { 0x0E, 0xE0, 28, 0x00, 0x00 },
    { 0x1E, 0xE0, 1, 0x00, 0x00 },
    { 0x1B, 0xB0, 1, 0x00, 0x00 },
} };

namespace
{
// The non-Cubase workstations order the transport notes differently and
// turn the knob (and cid 19) the other way round.
ButtonTable makeWorkstationTable()
{
    // Records 3 to 8 get the transport notes in their new order. Records 17 and 19 get 0x40 in
    // byte 4, which getCwValue reads as not clockwise.
    auto t = cb0;
    const juce::uint8 transport[] = { 91, 92, 86, 93, 94, 95 };
    for (int i = 0; i < 6; ++i)
        t[(size_t) (3 + i)][2] = transport[i];
    t[17][4] = 0x40;
    t[19][4] = 0x40;
    return t;
}

ButtonTable makeReasonTable()
{
    // Reason starts from the workstation table and changes byte 2 of records 5, 9, 11, 13 and 15.
    auto t = makeWorkstationTable();
    t[5][2] = 89;
    t[9][2] = 96;
    t[11][2] = 97;
    t[13][2] = 48;
    t[15][2] = 49;
    return t;
}
} // namespace

PianoRecord piano = piano0;
PedalTable suExPiMo = suExPiMo0;
ButtonTable ud = cb0, nd = cb0, cb = cb0;
const ButtonTable lg = makeWorkstationTable(), sp = lg, lv = lg, rp = lg, so = lg, bw = lg;
const ButtonTable rs = makeReasonTable();

std::array<juce::uint8, 9> preSend = { 0xF0, 0x1D, 0x03, 0x00, 0x65, 0x00, 0x01, 0x7F, 0xF7 };

juce::uint8& flagsByte() { return preSend[flagsIndex]; }

// Example: setFlag (fadOpFlag, true) turns a flags byte of 0x00 into 0x20; clearing it again masks
// the byte with 0xDF.
void setFlag (juce::uint8 mask, bool on)
{
    if (on)
        flagsByte() |= mask;
    else
        flagsByte() &= (juce::uint8) ~mask;
}

// Example: typeByte 0x1E, statusByte 0xE0 and code 11 (0x0B) give 0x1B and 0xB0; the marker nibble
// 1 and the channel nibble are kept.
void writeMsgType (juce::uint8& typeByte, juce::uint8& statusByte, int code)
{
    const int nibble = code & 0x0F;
    typeByte = (juce::uint8) ((typeByte & 0xF0) | nibble);
    statusByte = (juce::uint8) ((nibble << 4) | (statusByte & 0x0F));
}

// Channels 1 to 16 become nibbles 0 to 15. Any other value keeps only its low four bits after the
// subtraction, so 0 becomes 15 and 17 becomes 0.
void writeChannel (juce::uint8& statusByte, int chan)
{
    // Unsigned, so that no channel read from a file overflows.
    statusByte = (juce::uint8) ((statusByte & 0xF0) | (((unsigned) chan - 1u) & 0x0Fu));
}

// Polarity 0 writes 0 then 127; any other value writes 127 then 0. getSusValue reads byte 3 back
// as 0 or 1.
void writeSustainPolarity (PedalRecord& record, int polarity)
{
    record[3] = polarity != 0 ? 127 : 0;
    record[4] = polarity != 0 ? 0 : 127;
}

// A non-zero value writes 0x80 then 0x00, leaving byte 4 at 0, which getCwValue reads as 1; zero
// writes the reverse.
void writeDirection (ButtonRecord& record, int clockwise)
{
    record[3] = clockwise != 0 ? 0x80 : 0x00;
    record[4] = clockwise != 0 ? 0x00 : 0x80;
}

const ButtonTable* arrForMoid (int mode)
{
    // Indexed by CtMode id. Pro Tools shares the Nuendo table, and only ud, nd and cb are editable
    // working tables.
    static const ButtonTable* const tables[] = { &nd, &cb, &lg, &sp, &lv, &nd, &ud, &rs, &rp, &so, &bw };
    return juce::isPositiveAndBelow (mode, 11) ? tables[mode] : nullptr;
}

void resetWorkingSetMackie()
{
    piano = piano0;
    suExPiMo = suExPiMo0;
    ud = cb0;
    cb = cb0;
    nd = cb0;
}

// A set bit reads as 0 and a clear one as 1, so with the template's flags byte of 0x00 both flag
// readers give 1.
int getBtnToggValue() { return (flagsByte() & btnToggFlag) != 0 ? 0 : 1; }

namespace
{
// The record of a button, the knob, the fader or a placeholder in a mode's table.
const ButtonRecord& modeRecord (int mode, int cid)
{
    // An unknown mode falls back to the factory table, never to a working one.
    const ButtonTable* table = arrForMoid (mode);
    return (table != nullptr ? *table : cb0)[(size_t) mappCid2Aid (cid)];
}

const PedalRecord& pedalRecord (int cid) { return suExPiMo[(size_t) mappCid2Aid (cid)]; }
} // namespace

namespace Defa
{
int kindForCid (int cid)
{
    if (controlIsPiano (cid)) return CtKind::piano;
    if (controlIsPedalOrWheel (cid)) return CtKind::pedalAndWheel;
    if (controlIsButton (cid)) return CtKind::button;
    if (controlIsKnob (cid)) return CtKind::jogWheel;
    if (controlIsFader (cid)) return CtKind::fader;
    return -1;
}

int indexForId (int cid) { return (controlIsButton (cid) || controlIsKnob (cid)) ? cid - 1 : -1; }

// For pedals and wheels only the low nibble of byte 0 is returned, which drops the marker nibble;
// for button records the whole of byte 0 is returned. Pro Tools answers CC (11) for every control
// except the piano and the pedals and wheels.
int getMsgType (int mode, int cid)
{
    if (controlIsPiano (cid)) return 9;
    if (controlIsPedalOrWheel (cid)) return getLo4 (pedalRecord (cid)[0]);
    if (mode == CtMode::proTools) return 11;
    return modeRecord (mode, cid)[0];
}

int getChan (int mode, int cid)
{
    // Byte 1's low nibble holds the channel less one, so each reader adds one to give 1 to 16.
    if (controlIsPiano (cid)) return getLo4 (piano[0]) + 1;
    if (controlIsPedalOrWheel (cid)) return getLo4 (pedalRecord (cid)[1]) + 1;
    if (mode == CtMode::proTools) return 1;
    return getLo4 (modeRecord (mode, cid)[1]) + 1;
}

int getMsVal (int cid)
{
    int mode = CtMode::cubase;
    if (auto* store = Vantry::getInstance())
        mode = store->getCurrentCtMode();
    return modeRecord (mode, cid)[2];
}

int getButtonValue2 (int mode, int index) { return modeRecord (mode, index + 1)[2]; }

int factoryValue (int mode, int cid)
{
    // The pedals and wheels start with the number their factory record sends, so a fresh map
    // and the image agree, in every mode.
    if (controlIsPedalOrWheel (cid))
        return suExPiMo0[(size_t) mappCid2Aid (cid)][2];

    const int kind = kindForCid (cid);
    // In Pro Tools a button's factory value is its aids entry: the cid itself for 1 to 16, 18 and
    // 19, and 0 for 40 to 43. Every other kind gives 0.
    if (mode == CtMode::proTools)
        return kind == CtKind::button ? aids[(size_t) cid] : 0;

    switch (kind)
    {
        case CtKind::piano: return 0;
        case CtKind::jogWheel: return indexForId (17);
        case CtKind::fader: return indexForId (20);
        case CtKind::button: return getButtonValue2 (mode, cid - 1);
        default: return getButtonValue2 (mode, -1);
    }
}

// The record holds the level sent (0 or 127); the map and the selector want the polarity 0 or 1.
int getSusValue (int, int cid) { return controlIsSustain (cid) && suExPiMo[0][3] != 0 ? 1 : 0; }

int getRetoxValue (int, int cid) { return controlIsWheel (cid) ? pedalRecord (cid)[3] : 0; }

int getCwValue (int mode, int cid)
{
    // Only the knob and cid 19 have a direction; a record with 0 in byte 4 counts as clockwise.
    if (cid != 17 && cid != 19)
        return 0;
    return modeRecord (mode, cid)[4] == 0 ? 1 : 0;
}

int getFadOpValue() { return (flagsByte() & fadOpFlag) != 0 ? 0 : 1; }

// Out-of-range ids are clamped, so -1 gives 9 and 7 gives 14.
int getMstyForSel (int typeId) { return valOfSele[(size_t) juce::jlimit (0, 3, typeId)]; }

int selForMsgType (int code)
{
    for (int i = 0; i < 4; ++i)
        if (valOfSele[(size_t) i] == code)
            return i;
    return -1;
}

juce::String getMstyStr (int code)
{
    const int sel = selForMsgType (code);
    return sel >= 0 ? CtType::slugForType (sel) : juce::String();
}
} // namespace Defa
