/*
 * Tests how ports of upgradable units are found, named and switched into upgrade mode. It covers
 * the name filters and the test-mode rule, the lists that show upgrade-mode ports under a manager
 * name, counts, upgrade request messages, the enterUpgradeMode retry loop, the reset broadcast and
 * the firmware file name checks. RecordingPort and SimulatedUnits put ports on a virtual bus.
 * ScopedUpgradeFlags sets test mode, automatic mode and escape for one scope, and QuickPolls is
 * held in tests that count attempts or run out of polls. Each request attempt and each reset opens
 * with the extra message.
 */
#include "../UpgradeTestSupport.h"
#include "qavlo_DeviceHelpers.h"
#include "qavlo_FirmwareUpgradeBase.h"
#include "qavlo_UpgradeMode.h"

#include <gtest/gtest.h>
#include <mutex>

using namespace upgradetest;
using qavlo::FirmwareUpgradeBase;
namespace DeviceHelpers = qavlo::DeviceHelpers;

namespace
{
// A port that records what it receives and, if asked, takes on an upgrade-mode name when a
// request arrives, as a unit would (at once, so that the first poll finds it).
struct RecordingPort : midiports::VirtualMidiBus::Device
{
    // Members initialise in declaration order, so bus and switchesOnRequest are set before
    // addPortPair registers this object and messages can arrive.
    RecordingPort (midiports::VirtualMidiBus& b, const juce::String& name, bool switches)
        : bus (b), switchesOnRequest (switches), id (b.addPortPair (name, this)) {}

    // May run while the test thread reads log(), hence the lock. Only a SysEx triggers the rename,
    // so the extra note that opens each attempt leaves the name alone.
    void receivedFromHost (int, const juce::MidiMessage& m) override
    {
        std::lock_guard<std::mutex> l (lock);
        received.push_back (hexOf (m));
        if (switchesOnRequest && m.isSysEx())
            bus.renamePortPair (id, "Qavlo firmware upgrade MIDI 1");
    }

    // Returns a copy taken under the lock, so callers never see the vector while it is being
    // appended to.
    std::vector<juce::String> log()
    {
        std::lock_guard<std::mutex> l (lock);
        return received;
    }

    midiports::VirtualMidiBus& bus;
    const bool switchesOnRequest;
    const int id;
    std::mutex lock;
    std::vector<juce::String> received;
};

// The note message that opens each request attempt and each reset, as the expectations below show.
const juce::String extra = "8F 7F 7F";
} // namespace

TEST (UpgradeDiscovery, NameTestsSortPorts)
{
    struct Case { const char* name; bool general, includeUpgrade, accepted; };
    const Case cases[] {
        { "Tes Sel 4 MIDI 1", true, false, true },
        { "Microsoft GS Wavetable Synth", true, true, false },
        { "my MICROSOFT port", true, true, false },
        { "Qavlo firmware upgrade MIDI 1", true, false, false },
        { "QAVLO FIRMWARE UPGRADE", true, true, true },
        { "QAVLO FIRMWARE UPGRADE", false, false, true },
        { "Tes Sel 4 MIDI 1", false, true, false },
        { "Qavlo test Midi", false, true, false },   // only in test mode
    };
    // Flags in order are test mode, automatic mode and escape; all are off here.
    ScopedUpgradeFlags off (false, false, false);
    // With general set, Microsoft names are rejected in any case and upgrade-mode names need
    // includeUpgrade. With general clear, only upgrade-mode names pass, and the upgrade-name test
    // ignores case.
    for (auto& c : cases)
        EXPECT_EQ (DeviceHelpers::validDeviceName (c.name, c.general, c.includeUpgrade), c.accepted) << c.name;

    // In test mode, "QAVLO*Midi*" ports count as upgrade-mode ports, but not in automatic mode.
    const juce::String testPort ("  qavlo X MIDI 2 ");
    // The name has surrounding spaces and mixed case. It counts only with test mode on and
    // automatic mode off.
    EXPECT_FALSE (qavlo::check_device_with_step3_logic (testPort));
    {
        ScopedUpgradeFlags test (true, false, false);
        EXPECT_TRUE (qavlo::check_device_with_step3_logic (testPort));
        EXPECT_FALSE (qavlo::check_device_with_step3_logic ("Tes Sel 4 MIDI 1"));
    }
    {
        ScopedUpgradeFlags testAndAuto (true, true, false);
        EXPECT_FALSE (qavlo::check_device_with_step3_logic (testPort));
    }
}

TEST (UpgradeDiscovery, ListsAliasesAndCounts)
{
    SimulatedUnits units;
    // Eight ports: a repeated name, a Microsoft one, an empty and a blank name, and two
    // upgrade-mode names differing in case.
    for (auto name : { "Tes Sel 4 MIDI 1", "Microsoft GS Wavetable Synth", "", "   ", "Qavlo firmware upgrade A",
                       "Tes Sel 4 MIDI 1", "QAVLO FIRMWARE UPGRADE B", "Synth" })
        units.addPlainPort (name);

    // The filtered list drops the Microsoft, empty and blank names and shows the repeated port
    // once.
    EXPECT_EQ (DeviceHelpers::getDeviceNames0 (true),
               juce::StringArray ({ "Tes Sel 4 MIDI 1", "Qavlo firmware upgrade A", "QAVLO FIRMWARE UPGRADE B", "Synth" }));
    EXPECT_EQ (DeviceHelpers::getIapDeviceNames (false, true), juce::StringArray ({ "Tes Sel 4 MIDI 1", "Synth" }));
    // Each upgrade-mode port appears as the manager name, one entry per port.
    EXPECT_EQ (DeviceHelpers::getDeviceNames (true),
               juce::StringArray ({ "Tes Sel 4 MIDI 1", "Qavlo firmware upgrade manager",
                                    "Qavlo firmware upgrade manager", "Synth" }));

    // Both upgrade-mode ports show the manager name, which leads back to the first of them.
    EXPECT_EQ (DeviceHelpers::convFwugMan ("Qavlo firmware upgrade manager"), "Qavlo firmware upgrade A");
    EXPECT_EQ (DeviceHelpers::convFwugMan ("Synth"), "Synth");
    // Only the manager name maps back. An upgrade name that is not exactly on the list gives an
    // empty string.
    EXPECT_EQ (DeviceHelpers::convFwugMan ("Qavlo firmware upgrade B"), "");
    EXPECT_EQ (DeviceHelpers::convFwug ("qavlo FIRMWARE upgrade x"), "Qavlo firmware upgrade manager");

    // Counting compares case-sensitively, the name test does not.
    EXPECT_EQ (FirmwareUpgradeBase::numberForDevice ("Qavlo firmware upgrade", true), 1);
    // The raw count sees the repeated Tes Sel 4 port twice, although the lists above show it once.
    EXPECT_EQ (FirmwareUpgradeBase::numberForDevice ("Tes Sel 4", false), 2);
    EXPECT_TRUE (FirmwareUpgradeBase::isFwugDevice ("QAVLO FIRMWARE UPGRADE B"));
    EXPECT_EQ (FirmwareUpgradeBase::indexForFirstDevice ("Synth", true), 3);
    EXPECT_EQ (FirmwareUpgradeBase::indexForFirstDevice ("Nothing", true), -1);
    // The result packs two counts as first * 16 + second. The first is 1 for both ids; the second
    // is 2 for 102 and 0 for 125, for which firstTargetNameByPid finds no port either.
    EXPECT_EQ (FirmwareUpgradeBase::getNumsOf_Fwug_and_Prod (102, 16), 1 * 16 + 2);
    EXPECT_EQ (FirmwareUpgradeBase::getNumsOf_Fwug_and_Prod (125, 16), 16);
    EXPECT_EQ (FirmwareUpgradeBase::firstTargetNameByPid (102, DeviceHelpers::getDeviceNames (true)), "Tes Sel 4 MIDI 1");
    EXPECT_EQ (FirmwareUpgradeBase::firstTargetNameByPid (125, DeviceHelpers::getDeviceNames (true)), "");
}

TEST (UpgradeDiscovery, RequestsCarryTheUpgradeFamily)
{
    // The id goes out as two 7-bit bytes, so 130 = 128 + 2 gives 01 02. 102 stays 66 here,
    // although foldProductId maps it to 101.
    EXPECT_EQ (hexOf (qavlo::makeFirmwareUpgradeRequest (130)), "F0 1D 03 01 02 00 7F 7F F7");
    EXPECT_EQ (hexOf (qavlo::makeFirmwareUpgradeRequest (102)), "F0 1D 03 00 66 00 7F 7F F7");
    EXPECT_EQ (hexOf (qavlo::makeFirmwareUpgradeRequest (112)), "F0 1D 03 00 6E 00 7F 7F F7");   // family 110
    // The eight-byte request is identical for 26 and 81, while asking for nine bytes gives the
    // standard request.
    EXPECT_EQ (hexOf (qavlo::makeFirmwareUpgradeRequestX (26, 8)), "F0 1D 03 00 55 55 7F F7");
    EXPECT_EQ (hexOf (qavlo::makeFirmwareUpgradeRequestX (81, 8)), "F0 1D 03 00 55 55 7F F7");
    EXPECT_EQ (hexOf (qavlo::makeFirmwareUpgradeRequestX (130, 9)), "F0 1D 03 01 02 00 7F 7F F7");
    EXPECT_EQ (qavlo::makeFirmwareUpgradeRequest (130).getTimeStamp(), 0.0);
}

TEST (UpgradeDiscovery, EnterUpgradeModeSendsTheProductsRequests)
{
    QuickPolls quick;
    ScopedUpgradeFlags off (false, false, false);
    const auto nine = [] (int pid) { return hexOf (qavlo::makeFirmwareUpgradeRequest (pid)); };
    const auto eight = [] (int pid) { return hexOf (qavlo::makeFirmwareUpgradeRequestX (pid, 8)); };

    // Expected attempt per id: 26 and 81 send extra and then the eight-byte request. Ids 101 to
    // 104 send the nine-byte request and then the eight-byte one, each after extra. The rest send
    // extra and the nine-byte request.
    for (int pid : { 26, 81, 101, 102, 103, 104, 125, 130 })
    {
        std::vector<juce::String> attempt;
        if (pid == 26 || pid == 81)
            attempt = { extra, eight (pid) };
        else if (pid >= 101 && pid <= 104)
            attempt = { extra, nine (pid), extra, eight (pid) };
        else
            attempt = { extra, nine (pid) };

        {
            // A unit that switches: one attempt, success.
            SimulatedUnits units;
            RecordingPort port (units.getBus(), "Unit Port", true);
            // The port renames itself at the first SysEx, yet its log holds the whole attempt, so
            // an attempt goes out in full before the name is checked.
            EXPECT_TRUE (qavlo::enterUpgradeMode ("Unit Port", pid)) << pid;
            EXPECT_EQ (port.log(), attempt) << pid;
        }
        {
            // A unit that never switches: two attempts, failure.
            SimulatedUnits units;
            RecordingPort port (units.getBus(), "Unit Port", false);
            EXPECT_FALSE (qavlo::enterUpgradeMode ("Unit Port", pid)) << pid;
            // A port that never renames gets exactly two full attempts before enterUpgradeMode
            // gives up.
            auto twice = attempt;
            twice.insert (twice.end(), attempt.begin(), attempt.end());
            EXPECT_EQ (port.log(), twice) << pid;
        }
    }
}

TEST (UpgradeDiscovery, EnterUpgradeModeStopsOnEscapeAndMissingPorts)
{
    QuickPolls quick;
    SimulatedUnits units;
    RecordingPort port (units.getBus(), "Unit Port", false);
    {
        // With escape set, the loop stops after its first attempt; for 125 that is extra plus one
        // request, 2 messages.
        ScopedUpgradeFlags escape (false, false, true);
        EXPECT_FALSE (qavlo::enterUpgradeMode ("Unit Port", 125));
        EXPECT_EQ (port.log().size(), 2u);   // one attempt only
    }
    // An unknown port name fails, and the existing port receives nothing more.
    EXPECT_FALSE (qavlo::enterUpgradeMode ("No Such Port", 125));
    EXPECT_EQ (port.log().size(), 2u);
}

TEST (UpgradeDiscovery, SimulatedUnitEntersUpgradeModeWithTheRealPolls)
{
    SimulatedUnits units;
    // No QuickPolls is held here, so enterUpgradeMode runs with its default polls.
    auto& unit = units.addUnit (104, 300);
    EXPECT_TRUE (qavlo::enterUpgradeMode (unit.getPortName(), 104));
    EXPECT_TRUE (unit.isInUpgradeMode());
    // In upgrade mode, the unit's only port shows under the manager name.
    EXPECT_EQ (DeviceHelpers::getDeviceNames (true), juce::StringArray ({ "Qavlo firmware upgrade manager" }));

    // A request for another upgrade family leaves a unit alone.
    auto& other = units.addUnit (101);
    auto out = midiports::openOutputNamed (units.getBus(), other.getPortName());
    // A request for family 110 sent straight to a 101 unit must leave it in normal mode with its
    // ports in place.
    out->sendMessageNow (qavlo::makeFirmwareUpgradeRequest (110));
    EXPECT_TRUE (other.waitUntilSettled (1000));
    EXPECT_FALSE (other.isInUpgradeMode());
    EXPECT_TRUE (other.hasPorts());
}

TEST (UpgradeDiscovery, AUnitTooSlowToSwitchIsWaitedForOnlyAsLongAsThePolls)
{
    QuickPolls quick;
    SimulatedUnits units;
    auto& unit = units.addUnit (104, 1000);
    // With QuickPolls held, the polls end before this unit switches, so enterUpgradeMode reports
    // failure.
    EXPECT_FALSE (qavlo::enterUpgradeMode (unit.getPortName(), 104));
    EXPECT_FALSE (unit.isInUpgradeMode());

    // It gets there in its own time, and is then found like any unit in upgrade mode.
    EXPECT_TRUE (unit.waitUntilSettled (5000));
    EXPECT_TRUE (unit.isInUpgradeMode());
    EXPECT_EQ (DeviceHelpers::getDeviceNames (true), juce::StringArray ({ "Qavlo firmware upgrade manager" }));
}

TEST (UpgradeDiscovery, ResetBroadcastReachesEveryUpgradeModeUnit)
{
    SimulatedUnits units;
    units.addPlainPort ("Synth");
    // A normal-mode port that must receive nothing from the broadcast.
    RecordingPort bystander (units.getBus(), "Tes Sel 6 MIDI 1", false);
    // Units leave the list soon after their reset, while the others still wait for theirs.
    auto& first = units.addUnit (102);
    auto& second = units.addUnit (125);
    auto& third = units.addUnit (101);
    for (auto* unit : { &first, &second, &third })
        ASSERT_TRUE (units.switchToUpgradeMode (*unit));
    // Three units in upgrade mode, counted case-sensitively by the marker.
    ASSERT_EQ (FirmwareUpgradeBase::numberForDevice (qavlo::fwugMarker, true), 3);

    // Each unit must get the same 18-message reset, even though units leave the list at different
    // times.
    EXPECT_TRUE (FirmwareUpgradeBase::resetAllFwug0());

    for (auto* unit : { &first, &second, &third })
    {
        const auto got = unit->getUpgradeModeMessages();
        ASSERT_EQ (got.size(), 18u);
        EXPECT_EQ (hexOf (got[0]), extra);
        EXPECT_EQ (hexOf (got[15]), "9F 00 02");   // the reset command
        EXPECT_EQ (hexOf (got[17]), "9F 0B 0D");   // its checksum BD
        EXPECT_TRUE (unit->waitUntilSettled (2000));
        EXPECT_FALSE (unit->isInUpgradeMode());
    }
    EXPECT_TRUE (bystander.log().empty());
    // The report is empty because resetting flashed nothing.
    EXPECT_EQ (units.reportText(), "");   // nothing was flashed

    // A port that keeps its upgrade-mode name: the broadcast reports it.
    RecordingPort stubborn (units.getBus(), "Qavlo firmware upgrade stuck", false);
    // A port that keeps its upgrade name makes the broadcast return false, after still sending it
    // all 18 messages.
    EXPECT_FALSE (FirmwareUpgradeBase::resetAllFwug0());
    EXPECT_EQ (stubborn.log().size(), 18u);
}

TEST (UpgradeDiscovery, FirmwareFileNamesMustFitTheProduct)
{
    struct Case { const char* name; unsigned int pid; bool accepted; };
    // The name must carry the product's own marker. A Torqa or VST name fails for ids 111 or 112
    // and passes for 133 or 135; rendo_pro_x does not match rendo_pro_xs, and stagia_m needs the
    // plus. Id 101 accepts any name, and 26 takes dialix with a space or a hyphen.
    const Case cases[] {
        { "tessel_3s_torqa_iii_v1", 111, false }, { "tessel_3s_torqa_iii_v1", 133, true },
        { "tessel_3s_v1", 111, true },            { "tessel_3s_vst_v1", 112, false },
        { "tessel_3s_vst_v1", 135, true },        { "anything", 101, true },
        { "rendo_pro_xs_v3", 130, true },         { "rendo_pro_x_v3", 130, false },
        { "dialix v2", 26, true },                { "dialixs-v2", 26, true },
        { "tessel_4_x_v1", 148, true },           { "stagia_m+_v1", 156, true },
        { "stagia_m_v1", 156, false },            { "rendoprog2_rendoexg2_v5", 177, true },
    };
    for (auto& c : cases)
        EXPECT_EQ (FirmwareUpgradeBase::isValidFmwName (c.name, c.pid), c.accepted) << c.name << " for " << c.pid;
}
