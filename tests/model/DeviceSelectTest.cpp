/*
 * Checks which output names DeviceSelectHelper accepts and lists, using outputs that a
 * VirtualOutputs object installs while it lives, and two ProductRange lookups, one by product id
 * and one by output name.
 */
#include "../VirtualOutputs.h"
#include "DeviceSelectHelper.h"
#include "ProductRange.h"

#include <gtest/gtest.h>

namespace
{
TEST (DeviceSelect, AcceptableNames)
{
    // Both halves of the family word pass whether joined, apart or swapped, as do the third case's
    // two words in any order; one half alone, an unrelated name or an empty one fails.
    const std::pair<const char*, bool> cases[] = {
        { "Tessel 4S", true },            // the family word holds both parts
        { "tes sel 3", true },
        { "QAVLO MIDI Port", true },
        { "qavlo midi", true },
        { "MIDI qavlo", true },           // the parts may come in any order
        { "Qavlo Hub", false },
        { "USB MIDI Interface", false },
        { "Sel Tes", true },
        { "Tes", false },
        { "", false },
    };
    for (auto& [name, ok] : cases)
        EXPECT_EQ (DeviceSelectHelper::validDeviceName (name), ok) << name;
}

TEST (DeviceSelect, ListKeepsSystemOrderOnceEachAndOnlyAcceptableNames)
{
    // Only exact duplicates are dropped, so a name that differs only in case stays beside its
    // original; blank and refused names go too, and the rest keep the order given here.
    VirtualOutputs outputs ({ "USB MIDI Interface", "Tessel 4S", "QAVLO MIDI Port", "Qavlo Hub",
                              "   ", "", "Tessel 4S", "tessel 4s", "Tes Sel 3" });
    EXPECT_EQ (DeviceSelectHelper::getDeviceNames(),
               juce::StringArray ({ "Tessel 4S", "QAVLO MIDI Port", "tessel 4s", "Tes Sel 3" }));
}

TEST (DeviceSelect, NoAcceptableOutputGivesAnEmptyList)
{
    VirtualOutputs outputs ({ "Qavlo Hub", "USB MIDI Interface" });
    EXPECT_TRUE (DeviceSelectHelper::getDeviceNames().isEmpty());
}

TEST (ProductRange, BaseKeyboards)
{
    // Ids 101 to 104 give indices 0 to 3 and 125 gives 4, so 103 yields true and 2; any other id
    // gives false and 0.
    const std::tuple<int, bool, int> cases[] = {
        { 100, false, 0 }, { 101, true, 0 }, { 102, true, 1 }, { 103, true, 2 }, { 104, true, 3 },
        { 105, false, 0 }, { 110, false, 0 }, { 124, false, 0 }, { 125, true, 4 }, { 126, false, 0 },
        { 2000, false, 0 }, { -1, false, 0 },
    };
    for (auto& [pid, inRange, isel] : cases)
    {
        EXPECT_EQ (isPidInRange (pid), inRange) << pid;
        EXPECT_EQ (pid_conv2_isel (pid), isel) << pid;
    }
}

TEST (ProductRange, FirstBaseKeyboardAmongUsableOutputs)
{
    // The first passing name in output order wins, not the lowest number; no match, or no outputs
    // at all, gives an empty string.
    const std::pair<juce::StringArray, const char*> cases[] = {
        // A Tessel 4S is no base keyboard; Tessel 3 is not how a base keyboard's port is named.
        { { "Tessel 4S", "Qavlo Tessel 3 MIDI", "Tes Sel 6", "Tes-Sel 4" }, "Tes Sel 6" },
        { { "Tes Sel 5", "Tes Sel 3" }, "Tes Sel 5" },
        { { "Stagia M", "Qavlo tes sel 8 MIDI" }, "Qavlo tes sel 8 MIDI" },
        { { "Tessel 4S", "Qavlo Hub" }, "" },
        { {}, "" },
    };
    for (auto& [names, expected] : cases)
    {
        VirtualOutputs outputs (names);
        EXPECT_EQ (getFirstDevnamByPidRange(), expected) << names.joinIntoString (", ");
    }
}
} // namespace
