#pragma once

#include "ReportLog.h"
#include "Sha256.h"
#include "UpgradableUnit.h"
#include "VirtualOutputs.h"
#include "qavlo_MidiInputHandler.h"
#include "qavlo_UpgradeFlags.h"
#include "qavlo_UpgradeMode.h"
#include "qavlo_UpgradeRequests.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

namespace upgradetest
{
// A virtual bus in place of the MIDI service for the lifetime of the object, with simulated
// units that can be switched into upgrade mode; the earlier backend comes back afterwards.
class SimulatedUnits
{
public:
    sim::UpgradableUnit& addUnit (int pid, int modeSwitchDelayMs = 20)
    {
        units.push_back (std::make_unique<sim::UpgradableUnit> (getBus(), pid, report));
        units.back()->setModeSwitchDelayMs (modeSwitchDelayMs);
        return *units.back();
    }

    // Ports that belong to no unit (a synthesizer, say).
    void addPlainPort (const juce::String& name) { getBus().addPortPair (name, nullptr); }

    // Sends the upgrade request straight to the unit and waits until it is back in upgrade mode.
    bool switchToUpgradeMode (sim::UpgradableUnit& unit)
    {
        auto out = midiports::openOutputNamed (getBus(), unit.getPortName());
        if (out == nullptr)
            return false;
        out->sendMessageNow (qavlo::makeFirmwareUpgradeRequest (unit.getProductId()));
        return unit.waitUntilSettled (5000) && unit.isInUpgradeMode();
    }

    juce::String reportText() const { return report.text(); }

    midiports::VirtualMidiBus& getBus() { return outputs.getBus(); }

private:
    VirtualOutputs outputs;   // declared first: the units leave the bus before it goes
    sim::ReportLog report;   // the units write to it on their own threads
    std::vector<std::unique_ptr<sim::UpgradableUnit>> units;
};

// Fast polls for the enter-upgrade-mode procedure while the object lives.
struct QuickPolls
{
    QuickPolls() : saved (qavlo::getUpgradeModeTiming()) { qavlo::setUpgradeModeTiming ({ 1, 2, 5 }); }
    ~QuickPolls() { qavlo::setUpgradeModeTiming (saved); }
    qavlo::UpgradeModeTiming saved;
};

// The wizard's modes as a test needs them, all off again afterwards as every test leaves them.
struct ScopedUpgradeFlags
{
    ScopedUpgradeFlags (bool test, bool automatic, bool escape = false)
    {
        qavlo::bTest_fwug = test;
        qavlo::bAuto = automatic;
        qavlo::bEsc = escape;
    }
    ~ScopedUpgradeFlags() { qavlo::bTest_fwug = qavlo::bAuto = qavlo::bEsc = false; }
};

// Stands in for the wizard: records the headings and the highest progress value.
struct RecordingOwner : qavlo::UploadOwner
{
    explicit RecordingOwner (int productId = 102) : pid (productId) {}
    int getCurrentProductId() const override { return pid; }
    void setPartialProgress2 (int step, int done, int total) override
    {
        maxProgress = std::max (maxProgress, step / 5.0 + (double) done / total * 0.2);
    }
    void setHeading (const juce::String& text) override { headings.add (text); }

    int pid;
    double maxProgress = 0.0;
    juce::StringArray headings;
};

// A firmware image of the given size with varied bytes; the same seed gives the same bytes.
inline std::vector<std::uint8_t> firmwareBytes (int size, int seed)
{
    juce::Random random (seed);
    std::vector<std::uint8_t> bytes ((size_t) size);
    for (auto& b : bytes)
        b = (std::uint8_t) random.nextInt (256);
    return bytes;
}

// A firmware file of the given size with varied bytes, deleted with the object.
struct FirmwareFile
{
    explicit FirmwareFile (int size, const juce::String& name = "firmware.bin")
        : folder (juce::File::createTempFile ("velmo-fw")), file (folder.getChildFile (name)), bytes (firmwareBytes (size, size))
    {
        folder.createDirectory();
        file.replaceWithData (bytes.data(), bytes.size());
    }
    ~FirmwareFile() { folder.deleteRecursively(); }

    juce::File folder, file;
    std::vector<std::uint8_t> bytes;
};

// The line a simulated unit prints after flashing these bytes: it flashes them padded with
// zeros to whole 512-byte blocks.
inline juce::String flashedLineFor (std::vector<std::uint8_t> bytes)
{
    bytes.resize ((bytes.size() + 511) / 512 * 512, 0);
    return "sim: flashed bytes=" + juce::String ((int) bytes.size()) + " sha256=" + sim::sha256Hex (bytes.data(), bytes.size());
}

inline juce::String hexOf (const juce::MidiMessage& m)
{
    return juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase();
}
} // namespace upgradetest
