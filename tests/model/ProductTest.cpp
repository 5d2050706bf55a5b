#include "qavlo_Product.h"

#include <gtest/gtest.h>

using qavlo::Product;

namespace
{
struct NameCase
{
    const char* portName;
    int pid;
};

// Port names as a system lists them; what matters is which entry wins.
const NameCase portNameCases[] = {
    { "QAVLO Rendo Pro XS Port 1", 130 },
    { "Rendo Pro X", 94 },
    { "Rendo Pro", 79 },
    { "RENDO PRO G2", 176 },     // the G2 entry comes before the plain "rendo pro"
    { "Rendo EX G2", 177 },
    { "Rendo Ex", 89 },
    { "RendoPro G2", 2000 },     // no gap: none of the Rendo entries
    { "Stagia M+", 156 },
    { "Stagia M", 117 },
    { "Stagia X+ MIDI 1", 161 },
    { "Stagia X", 118 },
    { "Stagia B+", 170 },
    { "Stagia Air", 186 },
    { "StagiaNano", 179 },
    { "Stagia Nano", 2000 },     // the Nano entry has no gap
    { "K-Slate 88", 81 },
    { "Dialix", 26 },
    { "Dialix Pro", 2000 },      // excluded from Dialix, and nothing later matches
    { "Tessel 3S (TQ III)", 133 },
    { "Tessel 3S VST", 133 },
    { "Tessel 3S (Torqa III)", 111 }, // the display name is not the port's short form
    { "Tessel 4S (TQ III)", 134 },
    { "Tessel 5S VST", 135 },
    { "Tessel 5S (TQ III)", 113 },    // only the VST form of the 5S has an entry
    { "Tessel 6S (TQ III)", 136 },
    { "Tessel 6S VST", 114 },         // only the TQ form of the 6S has an entry
    { "Tessel 8S VST", 137 },
    { "Tessel 8S (TQ III)", 137 },
    { "Tessel 4S", 112 },
    { "Tessel 8S", 126 },
    { "  TESSEL 8X  ", 151 },
    { "Tessel 3X", 147 },
    { "Tessel 3 mini", 108 },
    { "Tessel 4-mini", 109 },
    { "Tessel 5 Nano", 143 },
    { "Tes Sel 3", 101 },
    { "Tes-Sel 4", 102 },
    { "QAVLO TES_SEL 8 MIDI", 125 },
    { "Tessel 3", 2000 },        // the base models' ports split the family word
    { "Tessel S", 2000 },        // a name without a port pattern
    { "VYX", 49 },
    { "Ordo Pro 61", 49 },
    { "", 2000 },
    { "USB MIDI Interface", 2000 },
};

class PortNameToProduct : public testing::TestWithParam<NameCase> {};

TEST_P (PortNameToProduct, FirstMatchingEntryDecides)
{
    EXPECT_EQ ((int) Product::pidFromDeviceName (GetParam().portName), GetParam().pid)
        << GetParam().portName;
}

INSTANTIATE_TEST_SUITE_P (Catalogue, PortNameToProduct, testing::ValuesIn (portNameCases));

// Every entry must be reachable: a name made from an entry's own pattern lands on that
// entry's id, so no earlier entry shadows a later one.
TEST (Catalogue, EveryPatternIsReachableInItsPlace)
{
    for (auto& entry : qavlo::deviceNamePatterns)
    {
        auto name = juce::String (entry.pattern).removeCharacters ("*").replaceCharacter ('?', ' ');
        EXPECT_EQ ((int) Product::pidFromDeviceName (name), entry.pid) << entry.pattern;
        EXPECT_EQ ((int) Product::pidFromDeviceName ("xx " + name.toUpperCase() + " yy"), entry.pid) << entry.pattern;
    }
}

TEST (Catalogue, ExamplePortNamesLeadBackToTheirProduct)
{
    for (auto& entry : qavlo::deviceNamePatterns)
    {
        auto name = qavlo::examplePortName (entry.pid);
        EXPECT_EQ ((int) Product::pidFromDeviceName (name), entry.pid) << name;
    }
    EXPECT_EQ (qavlo::examplePortName (Product::tesselS), "");
    EXPECT_EQ (qavlo::examplePortName (2000), "");
}

TEST (Catalogue, DisplayNames)
{
    const std::pair<int, const char*> cases[] = {
        { 26, "Dialix" }, { 81, "K-Slate" }, { 94, "RendoPro X" }, { 101, "Tessel 3" },
        { 108, "Tessel 3 mini" }, { 110, "Tessel S" }, { 125, "Tessel 8" },
        { 133, "Tessel 3S (Torqa III)" }, { 145, "Tessel 8 Nano" }, { 151, "Tessel 8X" },
        { 156, "Stagia M+" }, { 177, "RendoEx G2" }, { 179, "StagiaNano" }, { 186, "Stagia Air" },
        { 2000, "Unknown" }, { 85, "Unknown" }, { 182, "Unknown" }, { 0, "Unknown" }, { -1, "Unknown" },
    };
    for (auto& [pid, name] : cases)
        EXPECT_EQ (Product::getName (Product::PID (pid)), name) << pid;
}

TEST (Catalogue, FortyFourProductsHaveNames)
{
    int named = 0;
    juce::StringArray names;
    for (int pid = -10; pid <= 2100; ++pid)
    {
        auto name = Product::getName (Product::PID (pid));
        if (name != "Unknown")
        {
            ++named;
            names.addIfNotAlreadyThere (name);
        }
    }
    EXPECT_EQ (named, 44);
    EXPECT_EQ (names.size(), 44);
}

TEST (Catalogue, OnlyTwoThousandIsInvalid)
{
    EXPECT_TRUE (Product().isUnknown());
    EXPECT_EQ ((int) Product(), 2000);
    EXPECT_TRUE (Product (2000).isUnknown());
    EXPECT_FALSE (Product (2000).isValid());
    EXPECT_TRUE (Product (0).isValid());
    EXPECT_FALSE (Product (0).isUnknown());
    EXPECT_TRUE (Product::validPID (-5));
    EXPECT_FALSE (Product::validPID (2000));

    // Unnamed ids pass through both conversions unchanged.
    Product odd (-5);
    EXPECT_EQ ((int) (Product::PID) odd, -5);
    EXPECT_EQ ((int) odd, -5);
    EXPECT_EQ ((Product::PID) Product (Product::tessel4), Product::tessel4);
    EXPECT_TRUE (Product (102) == 102);
    EXPECT_TRUE (Product (102) == Product::tessel4);
    EXPECT_TRUE (Product (102) != 101);
}

TEST (Catalogue, UpgradeFamilies)
{
    const std::pair<int, int> cases[] = {
        { 26, 85 }, { 81, 85 }, { 79, 79 }, { 89, 79 },
        { 110, 110 }, { 111, 110 }, { 112, 110 }, { 113, 110 }, { 114, 110 }, { 126, 110 },
        { 176, 176 }, { 177, 176 },
        { 101, 101 }, { 125, 125 }, { 133, 133 }, { 85, 85 }, { 2000, 2000 }, { -3, -3 },
    };
    for (auto& [pid, family] : cases)
        EXPECT_EQ (qavlo::pid2Upgpid (pid), family) << pid;
}
} // namespace
