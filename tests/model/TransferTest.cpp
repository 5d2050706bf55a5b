/*
 * Tests how the store's current mapping becomes MIDI and reaches an output. It covers the header,
 * data-note and end messages built by Messages, product-id folding, and whole sends over a virtual
 * bus into a Capture device or a simulated unit. Each fixture test resets the shared store
 * singleton in SetUp and puts the saved state back in TearDown, so tests may change modes, ids and
 * tables freely. A full send is 146 messages: header, marker, one data note per image byte (142 of
 * them), marker, end. The failure cases check that each error names the device and that nothing
 * reaches the capture port.
 */
#include "../VirtualOutputs.h"
#include "Arrays.h"
#include "Messages.h"
#include "MidiPorts.h"
#include "ProductRange.h"
#include "SimulatedUnit.h"
#include "StoreSnapshot.h"
#include "VantryImpl.h"
#include "qavlo_Product.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{
// Prints a message's raw bytes as space-separated uppercase hex pairs, the form every expected
// string here uses.
juce::String hex (const juce::MidiMessage& m)
{
    return juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase();
}

// The factory image, straight from the tables, in the order the keyboard expects it.
std::vector<juce::uint8> factoryImage()
{
    // Builds the expected image by concatenation: all of piano0, then 6 bytes of each of the first
    // two suExPiMo0 rows and 5 bytes of each of the other two (22 in all), then every cb0 record.
    // The send test asserts the total is 142.
    std::vector<juce::uint8> bytes (piano0.begin(), piano0.end());
    for (size_t row = 0; row < 4; ++row)
        bytes.insert (bytes.end(), suExPiMo0[row].begin(), suExPiMo0[row].begin() + (row < 2 ? 6 : 5));
    for (auto& record : cb0)
        bytes.insert (bytes.end(), record.begin(), record.end());
    return bytes;
}

// Same hex as hex() but with no separator, matching the unbroken digits after image= in the
// simulated unit's report.
juce::String hexDigits (const std::vector<juce::uint8>& bytes)
{
    return juce::String::toHexString (bytes.data(), (int) bytes.size(), 0).toUpperCase();
}

// Stands in for a keyboard on the bus. Every message the host sends to its port is appended to
// got, and nothing here ever clears it.
struct Capture final : midiports::VirtualMidiBus::Device
{
    void receivedFromHost (int, const juce::MidiMessage& m) override { got.push_back (m); }
    std::vector<juce::MidiMessage> got;
};

// A service that lists an output it cannot open.
struct UnopenableBackend final : midiports::Backend
{
    // Lists one output whose open always returns an empty pointer, so the send finds a name but
    // has nothing to write to.
    juce::Array<juce::MidiDeviceInfo> getOutputs() override { return { juce::MidiDeviceInfo ("Tes Sel 4 MIDI", "unopenable") }; }
    juce::Array<juce::MidiDeviceInfo> getInputs() override { return {}; }
    std::unique_ptr<midiports::Output> openOutput (const juce::String&) override { return {}; }
    std::unique_ptr<midiports::Input> openInput (const juce::String&, juce::MidiInputCallback*) override { return {}; }
};

// Each test sends on a bus of its own, from the store as start-up builds it.
struct Transfer : ::testing::Test
{
    // Holds the store state that TearDown restores. The store is a process-wide singleton, so
    // without this one test's edits would carry into the next.
    StoreSnapshot saved;
    VirtualOutputs outputs;
    // Bound from outputs, which is declared just above it; this reference depends on that member
    // order.
    midiports::VirtualMidiBus& bus = outputs.getBus();
    Vantry& store = *Vantry::getInstance();
    Capture capture;

    void SetUp() override
    {
        // Resets the store first and then registers the Capture port, so every test starts from
        // the start-up store with an empty capture log.
        resetStoreToStartState();
        bus.addPortPair ("Capture", &capture);
    }

    void TearDown() override { saved.restore(); }

    // Selects Capture, sends once and returns every message captured so far, including any from
    // earlier sends in the same test. Callers that send more than once must clear capture.got
    // first.
    std::vector<juce::MidiMessage> sendToCapture()
    {
        store.setCurrentOutputDevice ("Capture");
        EXPECT_TRUE (store.sendCurrentMapping().wasOk());
        return capture.got;
    }
};
} // namespace

TEST (Messages, HeaderEndAndDataNotes)
{
    const auto flags = flagsByte();
    // Forces the flags to 60 so the headers below show it in the flags position; the saved value
    // is put back before the remaining checks.
    flagsByte() = 0x60;
    // The product id goes out as two 7-bit bytes: 101 is 0x65, giving 00 65; 147 = 1*128 + 19
    // gives 01 13; 16383 gives 7F 7F. The mode's byte follows the flags.
    EXPECT_EQ (hex (Messages::makeStart (101, CtMode::cubase)), "F0 1D 03 00 65 60 02 7F F7");
    EXPECT_EQ (hex (Messages::makeStart (147, CtMode::userDefined)), "F0 1D 03 01 13 60 07 7F F7");
    EXPECT_EQ (hex (Messages::makeStart (16383, CtMode::reason)), "F0 1D 03 7F 7F 60 08 7F F7");
    flagsByte() = flags;
    EXPECT_EQ (preSend[3], 0x00); // only the sent copy carries the id
    EXPECT_EQ (Messages::startSize(), 9);
    EXPECT_EQ (hex (Messages::makeEnd()), "9E 7F 7F");

    struct Case { int byte, high, low; const char* message; };
    for (auto c : { Case { 0x00, 0, 0, "9F 00 00" }, Case { 0xF1, 15, 1, "9F 0F 01" }, Case { 0x80, 8, 0, "9F 08 00" } })
    {
        int high = -1, low = -1;
        // splitValue breaks a byte into its high and low nibble (0xF1 gives 15 and 1). makeData
        // sends those as the two data bytes of a 9F message.
        splitValue (c.byte, high, low);
        EXPECT_EQ (high, c.high);
        EXPECT_EQ (low, c.low);
        EXPECT_EQ (hex (Messages::makeData ((juce::uint8) c.byte)), c.message);
    }
}

TEST (Messages, ProductIdsFoldToTheirFamily)
{
    // Ids 110 to 114 and 126 fold to 110, and ids 101 to 104 and 125 fold to 101. Every other id
    // listed, including 0 and the out-of-range 2000, comes back unchanged.
    for (int pid : { 110, 111, 112, 113, 114, 126 })
        EXPECT_EQ (foldProductId (pid), 110) << pid;
    for (int pid : { 101, 102, 103, 104, 125 })
        EXPECT_EQ (foldProductId (pid), 101) << pid;
    for (int pid : { 0, 100, 105, 109, 115, 124, 127, 147, 2000 })
        EXPECT_EQ (foldProductId (pid), pid);
}

TEST_F (Transfer, WireSequenceOfTheFactoryMap)
{
    const auto sent = sendToCapture();
    // 146 = header + marker + 142 data notes + marker + end. The start-up store gives product 101
    // and flags 00.
    ASSERT_EQ (sent.size(), 146u);
    EXPECT_EQ (hex (sent[0]), "F0 1D 03 00 65 00 02 7F F7");
    EXPECT_EQ (hex (sent[1]), "8F 7F 7F");
    const auto image = factoryImage();
    ASSERT_EQ (image.size(), 142u);
    for (size_t i = 0; i < image.size(); ++i)
        EXPECT_EQ (hex (sent[i + 2]), hex (Messages::makeData (image[i]))) << i;
    EXPECT_EQ (hex (sent[144]), "8F 7F 7F");
    EXPECT_EQ (hex (sent[145]), "9E 7F 7F");
}

TEST_F (Transfer, HeaderCarriesFoldedIdFlagsAndMode)
{
    struct Case { int pid, mode; bool fadOpZero, btnToggZero; const char* header; };
    for (auto c : { Case { 112, CtMode::cubase, false, false, "F0 1D 03 00 6E 00 02 7F F7" },
                    Case { 125, CtMode::logic, false, false, "F0 1D 03 00 65 00 03 7F F7" },
                    Case { 147, CtMode::userDefined, true, true, "F0 1D 03 01 13 60 07 7F F7" },
                    Case { 130, CtMode::proTools, true, false, "F0 1D 03 01 02 20 06 7F F7" } })
    {
        SCOPED_TRACE (c.header);
        // Each case starts from the start-up store and an empty capture, so the previous case's
        // id, mode and flags cannot leak in.
        resetStoreToStartState();
        capture.got.clear();
        store.setPID ((qavlo::PID_S) c.pid);
        store.setCtMode (CtMode (c.mode));
        // The flags byte follows the two settings: fadOp alone gives 20, a zero button toggle adds
        // 40, and both together give 60. Ids are folded before they are written: 112 goes out as
        // 6E (110) and 125 as 65 (101), while 130 stays 01 02.
        flagsByte() = c.fadOpZero ? fadOpFlag : 0;
        store.setBtnTogg (c.btnToggZero ? 0 : 1);
        const auto sent = sendToCapture();
        ASSERT_EQ (sent.size(), 146u);
        EXPECT_EQ (hex (sent[0]), c.header);
    }
}

TEST_F (Transfer, SendingChangesNothing)
{
    store.setCtMode (CtMode (CtMode::reason));
    // Snapshots of the mode tree, the image and preSend are taken before the send. All must match
    // afterwards, so sending only reads the store.
    const auto modesBefore = store.getImpl().modes.toXmlString();
    const auto imageBefore = Messages::imageBytes();
    const auto headerBefore = preSend;
    sendToCapture();
    EXPECT_EQ (store.getImpl().modes.toXmlString(), modesBefore);
    EXPECT_EQ (Messages::imageBytes(), imageBefore);
    EXPECT_EQ (preSend, headerBefore);
    EXPECT_EQ (store.getPID(), 101);
}

TEST_F (Transfer, ReachesTheChosenDeviceWhilePortsArriveAheadOfIt)
{
    // Every listing of the ports is followed by a newcomer at the head of the list.
    bus.setListingHook ([this] { bus.addPortPair ("Newcomer", nullptr, true); });
    // The port list grows at its head between listings, so positions shift. The send must still
    // reach Capture by its name and deliver all 146 messages.
    EXPECT_EQ (sendToCapture().size(), 146u);
    // Cleared so that further listings stop adding ports.
    bus.setListingHook (nullptr);
}

TEST_F (Transfer, FailuresSendNothing)
{
    struct Case { const char* device; const char* message; };
    for (auto c : { Case { "", "No device selected" },
                    Case { "Gone Keyboard", "Gone Keyboard: device does not exist" },
                    Case { "capture", "capture: device does not exist" } })
    {
        // An empty name, an unknown name and a name differing from Capture only in case all fail
        // before anything is sent, so the lookup is case-sensitive.
        store.setCurrentOutputDevice (c.device);
        EXPECT_EQ (store.sendCurrentMapping().getErrorMessage(), c.message);
    }
    EXPECT_TRUE (capture.got.empty());

    // From here on, ports come from a backend whose single output is listed but cannot be opened.
    midiports::setBackend (std::make_shared<UnopenableBackend>());
    store.setCurrentOutputDevice ("Tes Sel 4 MIDI");
    EXPECT_EQ (store.sendCurrentMapping().getErrorMessage(), "Tes Sel 4 MIDI: could not open device");
}

TEST_F (Transfer, SimulatedUnitReportsTheStoresImage)
{
    std::ostringstream report;
    // The simulated unit shares the fixture's bus. Its port name is also the first name found by
    // product range.
    sim::SimulatedUnit unit (bus, qavlo::Product::tessel4, report);
    EXPECT_EQ (getFirstDevnamByPidRange(), unit.getPortName()); // the editor's default device

    // A User Defined edit of a button record reaches the unit.
    store.setCtMode (CtMode (CtMode::userDefined));
    // Edits the User Defined table directly; the edit is read back from the image below.
    ud[5][2] = 0x42;
    store.setCurrentOutputDevice (unit.getPortName());
    ASSERT_TRUE (store.sendCurrentMapping().wasOk());
    // The unit records transfers apart from the send call, so the test waits for one complete
    // transfer before reading the report.
    ASSERT_TRUE (unit.waitForTransfers (1, 5000));

    const auto image = Messages::imageBytes();
    // The index evaluates to 54, and the test expects the edited ud byte to land there.
    EXPECT_EQ (image[5 + 12 + 10 + 5 * 5 + 2], 0x42);
    // The header ends 00 07: flags 00 from the start-up store, and mode 07 for User Defined, the
    // same mode byte as in the makeStart check.
    EXPECT_EQ (juce::String (report.str()),
               "sim: transfer messages=146 header=F01D03006500077FF7 image=" + hexDigits (image) + "\n");

    const auto transfer = unit.getLastTransfer();
    ASSERT_EQ (transfer.messages.size(), 146u);
    EXPECT_EQ (transfer.image, image);
    // Arrival times must never decrease, so the messages reached the unit in the order they were
    // sent.
    for (size_t i = 1; i < transfer.messages.size(); ++i)
        EXPECT_GE (transfer.messages[i].arrivalMs, transfer.messages[i - 1].arrivalMs);
    // Only the unit was chosen, so the Capture port must see nothing.
    EXPECT_TRUE (capture.got.empty());
}

TEST_F (Transfer, AUnitUnpluggedMidwayIsReportedNotDone)
{
    std::ostringstream report;
    sim::SimulatedUnit unit (bus, 102, report);
    const auto name = unit.getPortName();
    store.setCurrentOutputDevice (name);

    // Pulled out for good, or restarted under the same name: either way the mapping is not there.
    for (bool comesBack : { false, true })
    {
        SCOPED_TRACE (comesBack ? "restarted" : "unplugged");
        // Ports are added again at the top of each pass, because the unplugged pass leaves the
        // unit without them.
        unit.addPorts (name);
        // The unit drops off the bus after 40 of the 146 messages, either staying gone or
        // returning under the same name. Both must end in the disconnect error with no transfer
        // report.
        unit.vanishAfterMessages (40, comesBack);
        EXPECT_EQ (store.sendCurrentMapping().getErrorMessage(), name + ": device was disconnected during the transfer");
        EXPECT_EQ (unit.hasPorts(), comesBack);
        EXPECT_EQ (report.str(), "");
    }

    // Back on the bus, the next send goes through whole.
    EXPECT_TRUE (store.sendCurrentMapping().wasOk());
    // The failed passes left no report, so the report now starts with this full transfer. The send
    // works because the last pass restarted the unit's ports.
    EXPECT_TRUE (juce::String (report.str()).startsWith ("sim: transfer messages=146 "));
}
