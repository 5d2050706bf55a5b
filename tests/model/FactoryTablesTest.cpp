/*
 * Checks the factory button tables against cb0 with each table's differences, the mode-to-table
 * lookup, and the defaults Defa reports once a CtMap is built for a mode. Building a CtMap can
 * reset the shared tables that these tests read and write, so each test builds one before it
 * checks anything.
 */
#include "Arrays.h"
#include "Buttons.h"
#include "CtMap.h"

#include <gtest/gtest.h>

namespace
{
// The records where a table differs from the Cubase layout, as (record, byte, value).
struct Diff { int record; int byte; int value; };

std::vector<Diff> workstationDiffs()
{
    return { { 3, 2, 91 }, { 4, 2, 92 }, { 5, 2, 86 }, { 6, 2, 93 }, { 7, 2, 94 }, { 8, 2, 95 },
             { 17, 4, 0x40 }, { 19, 4, 0x40 } };
}

void expectTableIs (const ButtonTable& table, std::vector<Diff> diffs, const char* name)
{
    // Starts from a copy of cb0 so the diffs never alter it, then compares all five bytes of every
    // record.
    auto expected = cb0;
    for (auto& d : diffs)
        expected[(size_t) d.record][(size_t) d.byte] = (juce::uint8) d.value;
    for (size_t r = 0; r < expected.size(); ++r)
        for (size_t b = 0; b < 5; ++b)
            EXPECT_EQ ((int) table[r][b], (int) expected[r][b]) << name << " record " << r << " byte " << b;
}
} // namespace

TEST (FactoryTables, WorkstationTablesAreTheCubaseTableWithTheirDifferences)
{
    for (auto* t : { &lg, &sp, &lv, &rp, &so, &bw })
        expectTableIs (*t, workstationDiffs(), "workstation");

    auto reason = workstationDiffs();
    // Diffs are applied in order, so record 5 byte 2 ends at 89 rather than the workstation 86,
    // because this entry comes after the shared one.
    for (auto d : std::vector<Diff> { { 5, 2, 89 }, { 9, 2, 96 }, { 11, 2, 97 }, { 13, 2, 48 }, { 15, 2, 49 } })
        reason.push_back (d);
    expectTableIs (rs, reason, "Reason");

    // Building this map leaves nd, cb and ud all equal to cb0 with no differences.
    CtMap fresh { CtMode (CtMode::nuendo) };
    expectTableIs (nd, {}, "Nuendo");
    expectTableIs (cb, {}, "Cubase");
    expectTableIs (ud, {}, "User Defined");
}

TEST (FactoryTables, ModeToTableLookup)
{
    // The index is the mode: mode 5 shares nd with mode 0, and modes outside 0 to 10 get no table.
    const ButtonTable* expected[] = { &nd, &cb, &lg, &sp, &lv, &nd, &ud, &rs, &rp, &so, &bw };
    for (int m = 0; m <= 10; ++m)
        EXPECT_EQ (arrForMoid (m), expected[m]) << m;
    EXPECT_EQ (arrForMoid (-1), nullptr);
    EXPECT_EQ (arrForMoid (11), nullptr);
}

TEST (FactoryTables, DefaultsAfterMackieReset)
{
    CtMap fresh { CtMode (CtMode::cubase) };
    EXPECT_EQ (Defa::getChan (1, 31), 1);
    EXPECT_EQ (Defa::getChan (1, 33), 1);
    EXPECT_EQ (Defa::getMsgType (1, 34), 14);
    EXPECT_EQ (Defa::getMsgType (1, 35), 11);
    EXPECT_EQ (Defa::getMsgType (1, 31), 9);
    EXPECT_EQ (Defa::getRetoxValue (1, 34), 1);
    EXPECT_EQ (Defa::getRetoxValue (1, 35), 0);
    EXPECT_EQ (Defa::getRetoxValue (1, 32), 0);
    EXPECT_EQ (Defa::getSusValue (1, 32), 0);
    EXPECT_EQ (Defa::getFadOpValue(), 1);
    EXPECT_EQ (getBtnToggValue(), 1);
    EXPECT_EQ ((int) flagsByte(), 0);

    // In mode 5 every listed control reports message type 11.
    for (int cid : { 1, 9, 17, 18, 19, 20, 25 })
        EXPECT_EQ (Defa::getMsgType (5, cid), 11) << cid;
}

TEST (FactoryTables, FactoryValuesPerMode)
{
    struct Row { int mode; int cid; int value; };
    // For these rows the value is byte 2 of record cid in the mode's table: mode 1, cid 3 reads
    // cb0's 93, mode 2 reads lg's diff 91, and mode 7, cid 9 reads rs's 96.
    const Row rows[] = {
        { 1, 3, 93 }, { 2, 3, 91 }, { 7, 3, 91 }, { 1, 9, 23 }, { 7, 9, 96 }, { 1, 1, 74 },
        { 1, 17, 16 }, { 5, 17, 0 }, { 5, 6, 6 }, { 5, 19, 19 }, { 5, 31, 0 }, { 5, 25, 0 }, { 1, 31, 0 },
        // The pedals and wheels: the number their factory record sends, in every mode.
        { 1, 32, 64 }, { 1, 33, 11 }, { 5, 34, 1 }, { 6, 35, 1 },
    };
    for (auto& r : rows)
        EXPECT_EQ (Defa::factoryValue (r.mode, r.cid), r.value) << "mode " << r.mode << " cid " << r.cid;

    // Mode 5 is left out here, since its row above gives 0 for cid 25.
    for (int m : { 0, 1, 2, 3, 4, 6, 7 })
    {
        EXPECT_EQ (Defa::factoryValue (m, 20), -1) << m;
        EXPECT_EQ (Defa::factoryValue (m, 25), 50) << m;
    }
    for (int m = 0; m < 8; ++m)
    {
        EXPECT_EQ (Defa::getCwValue (m, 17), 0) << m;
        EXPECT_EQ (Defa::getCwValue (m, 18), 0) << m;
    }
}

// The record holds the level sent; the map and the option selector only know 0 and 1.
TEST (FactoryTables, SustainPolarityIsZeroOrOneWhateverTheRecordHolds)
{
    CtMap fresh { CtMode (CtMode::cubase) };
    for (int level : { 0, 1, 64, 127, 255 })
    {
        // The written byte ranges from 0 to 255; only zero gives 0 for cid 32, and cid 33 stays 0
        // throughout.
        suExPiMo[0][3] = (juce::uint8) level;
        EXPECT_EQ (Defa::getSusValue (5, 32), level != 0 ? 1 : 0) << level;
        EXPECT_EQ (Defa::getSusValue (5, 33), 0);
    }
    // The loop leaves the record at 255; a second CtMap is built afterwards, as one was at the
    // start.
    CtMap again { CtMode (CtMode::cubase) };
}

TEST (FactoryTables, UserDefinedEditsStayInUdUntilTheNextMackieReset)
{
    CtMap fresh { CtMode (CtMode::userDefined) };
    // ud is its own storage: the edit shows in mode 6's factory value but not in nd or cb.
    ud[3][2] = 12;
    EXPECT_EQ ((int) nd[3][2], 93);
    EXPECT_EQ ((int) cb[3][2], 93);
    EXPECT_EQ (Defa::factoryValue (6, 3), 12);

    CtMap proTools { CtMode (CtMode::proTools) }; // a HUI reset leaves the working set alone
    EXPECT_EQ ((int) ud[3][2], 12);

    // A map for this mode instead copies cb0 back into ud, dropping the edit.
    CtMap logic { CtMode (CtMode::logic) };
    EXPECT_EQ (ud, cb0);
}
