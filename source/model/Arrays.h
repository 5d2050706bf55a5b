#pragma once

#include <juce_core/juce_core.h>
#include <array>

// Control identifiers (cid), their classification, and the device image: the byte tables
// the keyboard is sent, with their factory contents.

bool inRange (int value, int low, int high);
bool eqv (int a, int b);

bool controlIsButton (int cid);
bool controlIsKnob (int cid);
bool controlIsFader (int cid);
bool controlIsPiano (int cid);
bool controlIsSustain (int cid);
bool controlIsExpress (int cid);
bool controlIsPitchWheel (int cid);
bool controlIsModulWheel (int cid);
bool controlIsPedal (int cid);
bool controlIsWheel (int cid);
bool controlIsPedalOrWheel (int cid);

constexpr int numAids = 48;
extern const std::array<int, numAids> aids;

int cid2aid (int cid);     // unchecked: callers pass 0..47 only
int mappCid2Ind (int cid); // 0 outside 1..35
int mappCid2Aid (int cid); // the same as mappCid2Ind
int getLo4 (juce::uint8 byte);
bool isUsdf (int mode);

// Message types: display names, and the status-byte high nibble for each type id.
extern const char* const msgTypes[4];
extern const std::array<int, 4> valOfSele;
int ty2sel (int code);

// ---- Device image ----
using PianoRecord = std::array<juce::uint8, 5>;
using PedalRecord = std::array<juce::uint8, 6>;
using PedalTable = std::array<PedalRecord, 4>;
using ButtonRecord = std::array<juce::uint8, 5>;
using ButtonTable = std::array<ButtonRecord, 23>;

extern const PianoRecord piano0;
extern const PedalTable suExPiMo0;
extern const ButtonTable cb0;

// Working set: one for the whole process, whatever mode is current.
extern PianoRecord piano;
extern PedalTable suExPiMo;
extern ButtonTable ud, nd, cb;
// Fixed workstation tables.
extern const ButtonTable lg, sp, lv, rs, rp, so, bw;

// A record's message: the type code goes into the low nibble of its byte 0 (the other nibble,
// the wheel marker, stays) and the high nibble of its status byte; the channel, 1 to 16, into
// the status byte's low nibble.
void writeMsgType (juce::uint8& typeByte, juce::uint8& statusByte, int code);
void writeChannel (juce::uint8& statusByte, int chan);
// The sustain pedal's polarity (0 "when stepped", else "when released") as the levels it sends
// in bytes 3 and 4 of its record.
void writeSustainPolarity (PedalRecord& record, int polarity);
// The knob's turning direction (selector index: 0 "Yes", else "No") in bytes 3 and 4 of its
// user-table record.
void writeDirection (ButtonRecord& record, int clockwise);

// The button table of a mode (0..10); null for any other id.
const ButtonTable* arrForMoid (int mode);

// Header template of the transfer; byte 5 is the flags byte, the only byte that ever changes.
constexpr int flagsIndex = 5;
constexpr juce::uint8 fadOpFlag = 0x20;
constexpr juce::uint8 btnToggFlag = 0x40;
extern std::array<juce::uint8, 9> preSend;
juce::uint8& flagsByte();
// Sets or clears the bits of mask in the flags byte.
void setFlag (juce::uint8 mask, bool on);

// Restores piano, pedals-and-wheels and the Nuendo, Cubase and User Defined tables to factory.
void resetWorkingSetMackie();

int getBtnToggValue();

namespace Defa
{
int kindForCid (int cid);
int indexForId (int cid);

int getMsgType (int mode, int cid);
int getChan (int mode, int cid);
int getMsVal (int cid);
int factoryValue (int mode, int cid);
int getButtonValue2 (int mode, int index);
int getSusValue (int mode, int cid);
int getRetoxValue (int mode, int cid);
int getCwValue (int mode, int cid);
int getFadOpValue();

int getMstyForSel (int typeId);
int selForMsgType (int code);
juce::String getMstyStr (int code);
} // namespace Defa
