#include "../UpgradeTestSupport.h"

#include <gtest/gtest.h>

// Ports are looked up by name and opened by identifier: a port that appears at the head of the
// list between the lookup and the open must not take the place of the one that was found.
using namespace upgradetest;

namespace
{
// After every listing, a port of no unit appears ahead of all others, as when the system numbers
// a newly plugged device below those already there.
void newPortsAheadAfterEveryListing (midiports::VirtualMidiBus& bus)
{
    auto added = std::make_shared<int> (0);
    bus.setListingHook ([&bus, added]
    {
        if (*added < 20)
            bus.addPortPair ("Newcomer " + juce::String (++*added), nullptr, true);
    });
}
} // namespace

TEST (PortsByIdentifier, EveryUpgradeStepReachesTheUnitFoundByName)
{
    QuickPolls quick;
    ScopedUpgradeFlags off (false, false, false);
    FirmwareFile image (700, "t4_v2.bin");

    struct Case
    {
        const char* name;
        bool startInUpgradeMode;
        std::function<bool (sim::UpgradableUnit&)> act;   // true when the unit got what was meant for it
    };
    const Case cases[] {
        { "enter upgrade mode", false, [] (sim::UpgradableUnit& unit)
          {
              return qavlo::enterUpgradeMode (unit.getPortName(), unit.getProductId()) && unit.isInUpgradeMode();
          } },
        { "upload", true, [&image] (sim::UpgradableUnit& unit)
          {
              RecordingOwner owner (unit.getProductId());
              qavlo::MidiInputHandler handler (owner);
              handler.setTiming ({ 2, [] (int) {} });
              handler.start (unit.getPortName());
              handler.openProgram (image.file);
              return handler.sendProgram().wasOk() && unit.waitUntilSettled (5000) && unit.getFlashCount() == 1;
          } },
        { "reset broadcast", true, [] (sim::UpgradableUnit& unit)
          {
              qavlo::sendResetToUpgradePorts();
              return unit.waitUntilSettled (5000) && ! unit.isInUpgradeMode();
          } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SimulatedUnits units;
        auto& unit = units.addUnit (102);
        if (c.startInUpgradeMode)
        {
            ASSERT_TRUE (units.switchToUpgradeMode (unit));
        }
        newPortsAheadAfterEveryListing (units.getBus());
        EXPECT_TRUE (c.act (unit));
        units.getBus().setListingHook (nullptr);
    }
}
