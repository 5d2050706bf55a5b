/*
 * Drives sim::SimulatedUnit over its own midiports::VirtualMidiBus and reads the lines it writes
 * to a report stream. The first tests check a transfer's framing (header, marker, data messages,
 * marker, end) and its counts. They also check that upgrade requests go to the upgradeRequested
 * hook instead of the transfer decoder, and that ports can be removed and added again. The
 * Simulation tests check that installSimulation swaps the MIDI backend for one with a single unit
 * and refuses unknown or port-less models without changing it. They also check that
 * removeSimulation restores the earlier backend and that a unit can appear or vanish some time
 * after start.
 */
#include "DeviceSelectHelper.h"
#include "Messages.h"
#include "Simulation.h"
#include "qavlo_MidiExtra.h"
#include "qavlo_Product.h"

#include <gtest/gtest.h>
#include <condition_variable>
#include <functional>
#include <sstream>

namespace
{
using Sequence = std::vector<juce::MidiMessage>;

juce::MidiMessage header() { return Messages::makeStart (101, 1); }
juce::MidiMessage data (int byte = 0x5A) { return Messages::makeData ((juce::uint8) byte); }

// A complete transfer is header, marker, the data messages, marker and end, so the default gives 1
// + 1 + 142 + 1 + 1 = 146 messages; 141 or 143 builds the miscounted cases.
Sequence transfer (int dataMessages = 142)
{
    Sequence s { header(), qavlo::midiExtra() };
    // Each data message carries its index, so the report can show which one arrived out of place.
    for (int i = 0; i < dataMessages; ++i)
        s.push_back (data (i));
    s.push_back (qavlo::midiExtra());
    s.push_back (Messages::makeEnd());
    return s;
}

// Joins sequences so several transfers, or stray messages then a transfer, reach one unit in
// order.
Sequence operator+ (Sequence a, const Sequence& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// A unit that notes the upgrade requests reaching it.
struct CountingUnit final : sim::SimulatedUnit
{
    using SimulatedUnit::SimulatedUnit;
    void upgradeRequested (const juce::MidiMessage&) override { ++requests; }
    int requests = 0;
};

// Sends a sequence to a fresh unit and returns what it reported.
juce::String reportFor (const Sequence& messages, int* upgradeRequests = nullptr)
{
    // A fresh bus and unit for each call, so no decoder state from an earlier case carries over.
    midiports::VirtualMidiBus bus;
    std::ostringstream report;
    CountingUnit unit (bus, qavlo::Product::tessel5, report);
    // Opens the bus output under the unit's own name, so what is sent reaches that unit.
    auto out = midiports::openOutputNamed (bus, unit.getPortName());
    for (auto& m : messages)
        out->sendMessageNow (m);
    if (upgradeRequests != nullptr)
        *upgradeRequests = unit.requests;
    return report.str();
}
} // namespace

TEST (SimulatedUnit, ReportsBrokenFramingOnce)
{
    // 146 is the default transfer's message count as traced in transfer; the line may go on past
    // this text.
    const juce::String fullLine = "sim: transfer messages=146 header=F01D03006500027FF7";
    Sequence noFirstMarker = transfer();
    // Index 1 is the first marker, straight after the header.
    noFirstMarker.erase (noFirstMarker.begin() + 1);
    Sequence noEnd = transfer();
    // The end message becomes a data message.
    noEnd.back() = data();
    const Sequence whole = transfer();
    // The first 50 messages of a transfer, before either marker at its end.
    const Sequence interrupted (whole.begin(), whole.begin() + 50);

    struct Case { const char* name; Sequence messages; juce::StringArray lines; };
    const Case cases[] = {
        { "complete", transfer(), { fullLine } },
        { "two in a row", transfer() + transfer(), { fullLine, fullLine } },
        { "no marker after the header", noFirstMarker,
          { "sim: bad transfer expected marker 8F 7F 7F after the header, got 9F 00 00" } },
        { "141 data messages", transfer (141), { "sim: bad transfer got 8F 7F 7F after 141 data messages, expected 142" } },
        { "143 data messages", transfer (143),
          { "sim: bad transfer expected marker 8F 7F 7F after 142 data messages, got 9F 08 0E" } },
        { "no end message", noEnd,
          { "sim: bad transfer expected end message 9E 7F 7F after the closing marker, got 9F 05 0A" } },
        { "interrupted by a new transfer", interrupted + transfer(),
          { "sim: bad transfer new header after 50 messages of a transfer", fullLine } },
        { "data without a header", Sequence { data(), data() } + transfer(),
          { "sim: bad transfer data message 9F 05 0A without a header", fullLine } },
        { "markers alone are no transfer", Sequence { qavlo::midiExtra(), qavlo::midiExtra() }, {} },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringArray lines;
        lines.addLines (reportFor (c.messages));
        lines.removeEmptyStrings();
        // Line counts are compared first, so a missing or extra report line fails before any text
        // is checked.
        ASSERT_EQ (lines.size(), c.lines.size()) << lines.joinIntoString ("\n");
        // Only the start of each line is compared, since a report line may hold more than the case
        // lists.
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE (lines[i].startsWith (c.lines[i])) << lines[i];
    }
}

TEST (SimulatedUnit, UpgradeRequestsGoToTheUpgradeHookNotTheDecoder)
{
    const juce::uint8 nine[] = { 0xF0, 0x1D, 0x03, 0x00, 0x65, 0x00, 0x7F, 0x7F, 0xF7 };
    const juce::uint8 eight[] = { 0xF0, 0x1D, 0x03, 0x00, 0x65, 0x55, 0x7F, 0xF7 };
    int requests = 0;
    // Each upgrade request follows a marker, yet nothing is reported: markers alone start no
    // transfer, and the requests go to the hook only.
    const auto report = reportFor ({ qavlo::midiExtra(), juce::MidiMessage (nine, 9), qavlo::midiExtra(),
                                     juce::MidiMessage (eight, 8) },
                                   &requests);
    EXPECT_EQ (requests, 2);
    EXPECT_EQ (report, "");
    // A transfer header is not taken for an upgrade request.
    EXPECT_FALSE (sim::SimulatedUnit::isUpgradeRequest (header()));
}

TEST (SimulatedUnit, EveryModelWithAPortPatternGetsARecognisedAcceptedName)
{
    // Every id below Product::unknown; ids without a product name are skipped.
    for (int pid = 0; pid < qavlo::Product::unknown; ++pid)
    {
        if (qavlo::Product::getName ((qavlo::Product::PID) pid) == "Unknown")
            continue;
        const auto name = sim::SimulatedUnit::normalPortName (pid);
        if (pid == qavlo::Product::tesselS) // the one named product no port name leads to
        {
            EXPECT_TRUE (name.isEmpty());
            continue;
        }
        EXPECT_EQ ((int) qavlo::Product::pidFromDeviceName (name), pid) << name;
        // The name must also pass the device selector's check, not only lead back to the model.
        EXPECT_TRUE (DeviceSelectHelper::validDeviceName (name)) << name;
    }
}

TEST (SimulatedUnit, PortsVanishAndReturn)
{
    midiports::VirtualMidiBus bus;
    std::ostringstream report;
    sim::SimulatedUnit unit (bus, qavlo::Product::tessel8, report);
    EXPECT_EQ (bus.getOutputNames(), juce::StringArray (unit.getPortName()));
    // Removing the ports takes the unit's name off the bus.
    unit.removePorts();
    EXPECT_FALSE (unit.hasPorts());
    EXPECT_TRUE (bus.getOutputNames().isEmpty());
    unit.addPorts ("Qavlo firmware upgrade");
    // Ports can come back under another name, and the input then carries that name.
    EXPECT_EQ (bus.getInputNames(), juce::StringArray ("Qavlo firmware upgrade"));
}

TEST (Simulation, InstallsOneUnitAndGivesTheOldServiceBack)
{
    // Kept so each refused install can be checked to leave the backend as it was.
    const auto before = midiports::currentBackend();
    struct Case { const char* model; const char* message; };
    for (auto c : { Case { "Tessel 9", "Unknown model \"Tessel 9\": give a product name such as \"Tessel 4\"" },
                    Case { "Unknown", "Unknown model \"Unknown\": give a product name such as \"Tessel 4\"" },
                    Case { "Tessel S", "Cannot simulate \"Tessel S\": no port name is recognised as this model" } })
    {
        EXPECT_EQ (sim::installSimulation (c.model).getErrorMessage(), c.message);
        EXPECT_EQ (midiports::currentBackend(), before);
        EXPECT_EQ (sim::installedUnit(), nullptr);
    }

    std::ostringstream report;
    // Surrounding spaces and lower case are accepted; Tessel 4 is product id 102.
    ASSERT_TRUE (sim::installSimulation (" tessel 4 ", report).wasOk());
    ASSERT_NE (sim::installedUnit(), nullptr);
    EXPECT_EQ (sim::installedUnit()->getProductId(), 102);
    EXPECT_EQ (midiports::backend().getOutputNames(), juce::StringArray (sim::installedUnit()->getPortName()));

    ASSERT_TRUE (sim::installSimulation ("RendoPro XS", report).wasOk()); // replaces the first
    EXPECT_EQ (midiports::backend().getOutputNames().size(), 1);
    // The bus still has one output, now the second unit's, with id 130.
    EXPECT_EQ (sim::installedUnit()->getProductId(), 130);

    sim::removeSimulation();
    EXPECT_EQ (sim::installedUnit(), nullptr);
    // Removing the simulation brings back the backend in use before the first install.
    EXPECT_EQ (midiports::currentBackend(), before);
}

// A unit that comes later or goes away while the program runs, as the start options ask.
TEST (Simulation, AUnitPluggedInLaterOrPulledOutShowsOnTheBusWhenDue)
{
    struct Listener : midiports::DeviceListListener
    {
        std::mutex lock;
        std::condition_variable changed;
        // Notifies while holding the lock, so a change cannot slip between waitFor's check and its
        // wait.
        void deviceListChanged() override
        {
            std::lock_guard<std::mutex> l (lock);
            changed.notify_all();
        }
        bool waitFor (const std::function<bool()>& holds)
        {
            std::unique_lock<std::mutex> l (lock);
            // Waits at most 30 seconds, rechecking the condition after each notice, and gives
            // false if it still does not hold by then.
            return changed.wait_for (l, std::chrono::seconds (30), holds);
        }
    };

    for (bool plugged : { true, false })
    {
        SCOPED_TRACE (plugged ? "plugged-after" : "unplugged-after");
        std::ostringstream report;
        // The text after the colon asks for the unit to appear or vanish later; 200 is passed as
        // it stands.
        ASSERT_TRUE (sim::installSimulation (plugged ? "Tessel 4:plugged-after=200" : "Tessel 4:unplugged-after=200", report).wasOk());
        const auto ports = midiports::currentBackend(); // outlives the listening, past removeSimulation
        auto& bus = *ports;
        Listener listener;
        // The listener is registered only while listening lives.
        midiports::ScopedDeviceListListener listening (bus, listener);
        // 102 is Tessel 4, the model installed here.
        const auto name = sim::SimulatedUnit::normalPortName (102);
        if (plugged)
        {
            // A unit plugged in later has no port at the start.
            EXPECT_TRUE (bus.getOutputNames().isEmpty());
            EXPECT_TRUE (listener.waitFor ([&] { return bus.getOutputNames() == juce::StringArray (name); }));
            EXPECT_EQ (bus.getInputNames(), juce::StringArray (name));
        }
        else
        {
            EXPECT_TRUE (listener.waitFor ([&] { return bus.getOutputNames().isEmpty(); }));
            // Once the output is gone, the input has gone too.
            EXPECT_TRUE (bus.getInputNames().isEmpty());
        }
        sim::removeSimulation();
    }
}
