#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>

namespace qavlo
{

// A device's product id. It is derived from the name of the device's MIDI port and picks the
// firmware that fits the device. Any int can be held; only 2000 means "no product".
class Product
{
public:
    enum PID : int
    {
        dialix = 26,
        vyx = 49,
        rendoPro = 79,
        kSlate = 81,
        rendoEx = 89,
        rendoProX = 94,
        tessel3 = 101,
        tessel4 = 102,
        tessel5 = 103,
        tessel6 = 104,
        tessel3Mini = 108,
        tessel4Mini = 109,
        tesselS = 110,
        tessel3S = 111,
        tessel4S = 112,
        tessel5S = 113,
        tessel6S = 114,
        stagiaM = 117,
        stagiaX = 118,
        tessel8 = 125,
        tessel8S = 126,
        rendoProXS = 130,
        tessel3STorqa = 133,
        tessel4STorqa = 134,
        tessel5STorqa = 135,
        tessel6STorqa = 136,
        tessel8STorqa = 137,
        tessel3Nano = 141,
        tessel4Nano = 142,
        tessel5Nano = 143,
        tessel6Nano = 144,
        tessel8Nano = 145,
        tessel3X = 147,
        tessel4X = 148,
        tessel5X = 149,
        tessel6X = 150,
        tessel8X = 151,
        stagiaMPlus = 156,
        stagiaXPlus = 161,
        stagiaBPlus = 170,
        rendoProG2 = 176,
        rendoExG2 = 177,
        stagiaNano = 179,
        stagiaAir = 186,
        unknown = 2000
    };

    Product() = default;
    Product (const PID& p) : pid (p) {}
    Product (const int& p) : pid (p) {}

    static bool validPID (int p) { return p != unknown; }
    bool isValid() const { return validPID (pid); }
    bool isUnknown() const { return pid == unknown; }

    operator int() const { return pid; }
    operator PID() const { return isValid() ? static_cast<PID> (pid) : unknown; }

    bool operator== (const int& other) const { return pid == other; }
    bool operator== (const PID& other) const { return pid == other; }
    bool operator!= (const int& other) const { return pid != other; }
    bool operator!= (const PID& other) const { return pid != other; }

    // The display name; "Unknown" for every id without one.
    static juce::String getName (PID p);

    // The product whose port-name pattern matches first; the unknown product when none does.
    static Product pidFromDeviceName (const juce::String& portName);

    // Reads the firmware server's list and keeps the entries offered for pid. On success the
    // list becomes the server's document with only those entries; a failure leaves it as it was
    // passed in, or, when the server offers nothing for pid, emptied of entries.
    static juce::Result fetchAvailableFirmwares (int pid, juce::ValueTree& list);

private:
    int pid = unknown;
};

// One entry of the port-name rules. Patterns are lower-case wildcards ('*' any run, '?' one
// character); an entry with an exception is skipped when the name also matches the exception.
struct DeviceNamePattern
{
    const char* pattern;
    const char* unless; // null when the entry has no exception
    int pid;
};

// Tried in this order: longer product names come before their prefixes.
extern const std::array<DeviceNamePattern, 47> deviceNamePatterns;

// A port name that the rules map to the given id (the first pattern for it, with its
// wildcards filled in, between "Qavlo " and " MIDI"); empty when no pattern leads to the id.
juce::String examplePortName (int pid);

// Several products share one upgrade identity; the upgrade request carries that family id.
struct UpgradeFamilyId
{
    int operator() (int pid) const;
};
inline constexpr UpgradeFamilyId pid2Upgpid {};

} // namespace qavlo
