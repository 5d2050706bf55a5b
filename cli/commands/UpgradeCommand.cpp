#include "CommandSupport.h"
#include "HeldSignals.h"
#include "PrivateFolder.h"
#include "ProgramArguments.h"
#include "Simulation.h"
#include "UpgradableUnit.h"
#include "qavlo_DeviceHelpers.h"
#include "qavlo_FirmwareDownload.h"
#include "qavlo_FirmwareList.h"
#include "qavlo_FirmwareUpgradeBase.h"
#include "qavlo_MessageLoop.h"
#include "qavlo_UpgradeHistory.h"
#include "qavlo_UpgradeMode.h"
#include "qavlo_UploadPackets.h"

#include <juce_events/juce_events.h>
#include <optional>
#include <ostream>

namespace cli
{
namespace
{
// Shows the upload on the terminal: the heading and a bar for the share already sent.
class TerminalProgress final : public qavlo::UploadOwner
{
public:
    TerminalProgress (int productId, std::ostream& s) : pid (productId), stream (s) {}
    ~TerminalProgress() override { finish(); }

    int getCurrentProductId() const override { return pid; }

    void setPartialProgress2 (int, int done, int total) override
    {
        const int percent = total > 0 ? juce::jlimit (0, 100, (int) ((juce::int64) done * 100 / total)) : 0;
        if (percent != shownPercent && heading.isNotEmpty())
        {
            shownPercent = percent;
            draw();
        }
    }

    void setHeading (const juce::String& text) override
    {
        heading = text;
        draw();
    }

    void finish()
    {
        if (drawn)
            stream << std::endl;
        drawn = false;
    }

    // A line of its own below the bar; the bar comes back with the next step.
    void say (const juce::String& text)
    {
        finish();
        stream << text << std::endl;
    }

    void flashingBegins() override
    {
        if (onFlashingBegins)
            onFlashingBegins();
    }
    bool shouldStop() override { return stopCheck && stopCheck(); }

    std::function<void()> onFlashingBegins;
    std::function<bool()> stopCheck;

private:
    void draw()
    {
        constexpr int width = 40;
        const int filled = juce::jmax (0, shownPercent) * width / 100;
        stream << "\r" << heading.paddedRight (' ', 14) << " [" << juce::String::repeatedString ("#", filled)
               << juce::String::repeatedString (".", width - filled) << "] "
               << juce::String (juce::jmax (0, shownPercent)).paddedLeft (' ', 3) << "%" << std::flush;
        drawn = true;
    }

    const int pid;
    std::ostream& stream;
    juce::String heading;
    int shownPercent = -1;
    bool drawn = false;
};

// Ctrl+C (or SIGTERM) once the unit's flash is being changed: the first is held with a
// warning, since stopping now leaves the unit half-written; a second within 5 seconds stops the
// upload. Before that, signals end the program at once, as they always did.
// A closed terminal or a pipe whose reader has gone never stops the flash: the hang-up is
// ignored rather than counted (nobody is left to read the warning, nor to press Ctrl+C again),
// and output that cannot be written is dropped. That holds until the last line is out.
class InterruptibleFlash
{
public:
    InterruptibleFlash (TerminalProgress& p, juce::String again) : progress (p), flashAgain (std::move (again)) {}

    void begin()
    {
        signals.emplace();
        outputLoss.emplace();
    }
    void end() { signals.reset(); }

    // What the streams still buffer is written, or dropped, while losing them cannot end the program.
    void outputDone (Streams& s)
    {
        s.out.flush();
        s.err.flush();
        outputLoss.reset();
    }

    // Called on the uploading thread between messages; the signal handler itself only counts.
    bool shouldStop()
    {
        if (stopped || ! signals.has_value() || signals->received() == seen)
            return stopped;
        const int newSignals = signals->received() - seen;
        seen = signals->received();
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (newSignals > 1 || (heldAt >= 0 && now - heldAt <= confirmWindowMs))
        {
            stopped = true;
            return true;
        }
        heldAt = now;
        progress.say ("Interrupting now leaves the unit in firmware upgrade mode, without working firmware. "
                      "Press Ctrl+C again within 5 seconds to stop anyway.");
        return false;
    }

    bool wasStopped() const { return stopped; }

    void reportStopped() const
    {
        progress.say ("The upgrade was stopped: the unit is left in firmware upgrade mode. To flash it again, run\n    "
                      + flashAgain);
    }

private:
    static constexpr double confirmWindowMs = 5000;
    TerminalProgress& progress;
    const juce::String flashAgain;
    std::optional<HeldSignals> signals;
    std::optional<OutputLossIgnored> outputLoss;
    int seen = 0;
    double heldAt = -1;
    bool stopped = false;
};

bool isUpgradeModePort (const juce::String& name) { return qavlo::DeviceHelpers::validDeviceName (name, false, true); }

// The unit to upgrade when no port is named: one already in upgrade mode, else the first
// port whose name tells a product.
juce::String findUnitPort()
{
    const auto names = qavlo::DeviceHelpers::getDeviceNames0 (true);
    for (auto& name : names)
        if (isUpgradeModePort (name))
            return name;
    for (auto& name : names)
        if (qavlo::Product::pidFromDeviceName (name).isValid())
            return name;
    return {};
}

juce::StringArray upgradeModePorts()
{
    juce::StringArray found;
    for (auto& name : midiports::backend().getOutputNames())
        if (isUpgradeModePort (name))
            found.add (name);
    return found;
}

// As a shell reports a program that SIGINT ended.
constexpr int interruptedExitCode = 130;

// Every failure of an upgrade names the file, port or address it concerns.
int upgradeFailed (Streams& s, const juce::String& where, const juce::String& reason)
{
    return fail (s, "cannot upgrade", where, reason);
}

// Fetches the server's newest firmware for pid into target, drawing the download's progress;
// tells where it came from and its version. Returns 0, or 1 after saying why not.
int downloadNewestFirmware (int pid, const juce::File& target, Streams& s, qavlo::UpgradeRecord& record)
{
    juce::ValueTree list ("firmwares");
    const auto result = qavlo::Product::fetchAvailableFirmwares (pid, list);
    if (result.failed())
        return upgradeFailed (s, qavlo::firmwareListUrl (pid).toString (false), result.getErrorMessage());

    const auto newest = qavlo::newestFirmware (list);
    const auto url = qavlo::firmwareImageUrl (newest);
    s.err << newest["name"].toString() << " V" << newest["version"].toString() << ": " << url.toString (false) << std::endl;
    record.source = url.toString (false);
    record.version = newest["version"].toString();

    TerminalProgress progress (pid, s.err);
    progress.setHeading ("Downloading");
    qavlo::DownloadOptions options;
    options.expectedSha256 = newest["sha256"].toString();
    options.progress = [&progress] (juce::int64 done, juce::int64 total)
    {
        if (total > 0)
            progress.setPartialProgress2 (0, (int) (done * 100 / total), 100);
    };
    const bool downloaded = qavlo::downloadFirmwareWith (url, target, options);
    if (downloaded)
        progress.setPartialProgress2 (0, 1, 1);
    progress.finish();
    return downloaded ? 0 : upgradeFailed (s, url.toString (false), "Could not download firmware file");
}

int upgrade (const Options& o, Streams& s)
{
    const bool online = o.isSet ("--online");
    if (online && ! o.plain.isEmpty())
    {
        s.err << "velmo: upgrade takes a firmware file or --online, not both; try velmo --help" << std::endl;
        return 2;
    }
    if (! online && o.plain.size() != 1)
    {
        s.err << "velmo: upgrade takes one firmware file; try velmo --help" << std::endl;
        return 2;
    }

    int pid = qavlo::Product::unknown;
    if (const int failure = readPid (o, s, pid))
        return failure;
    if (const int failure = requireMidiSystem (s))
        return failure;

    const auto port = o.has ("--port") ? o.get ("--port") : findUnitPort();
    if (port.isEmpty())
        return upgradeFailed (s, {}, "No Qavlo unit found; connect one, or name its port with --port");
    if (! midiports::backend().getOutputNames().contains (port))
        return upgradeFailed (s, port, "No MIDI output has this name");
    if (! o.has ("--pid"))
        pid = (int) qavlo::Product::pidFromDeviceName (port);
    if (pid == qavlo::Product::unknown)
        return upgradeFailed (s, port, "The product cannot be told from the port name; give it with --pid");

    // The server's image is taken as offered for the product; a local file must be named for it.
    // A download waits in the account's private folder, where no one else can reach it.
    std::optional<juce::TemporaryFile> downloaded;
    juce::File file;
    qavlo::UpgradeRecord record;
    if (online)
    {
        juce::File folder;
        if (const auto found = privatefolder::runtimeFolder (folder); found.failed())
            return upgradeFailed (s, {}, found.getErrorMessage());
        downloaded.emplace (folder.getChildFile ("firmware.bin"));
        file = downloaded->getFile();
        if (const int failure = downloadNewestFirmware (pid, file, s, record))
            return failure;
    }
    else
    {
        file = juce::File::getCurrentWorkingDirectory().getChildFile (o.plain[0]);
        record.source = file.getFullPathName();
        if (! qavlo::FirmwareUpgradeBase::isValidFmwName (file.getFileNameWithoutExtension().toLowerCase().trim(),
                                                          (unsigned int) pid))
            return upgradeFailed (s, file.getFullPathName(), "Not the matching firmware!");
    }

    TerminalProgress progress (pid, s.err);
    qavlo::MidiInputHandler handler (progress);
    handler.openProgram (file);
    // Refuse a bad image before the unit is touched.
    if (handler.getSize() < qavlo::upload::minImageSize || handler.getSize() > qavlo::upload::maxImageSize)
        return upgradeFailed (s, file.getFullPathName(), "Firmware may not exist!");

    auto upgradePort = port;
    if (isUpgradeModePort (port))
    {
        // Units in upgrade mode all look alike: with several, the one meant cannot be told,
        // and another product's firmware would ruin the wrong one.
        if (upgradeModePorts().size() > 1)
            return upgradeFailed (s, port, "Connect ONLY the device you want to update.");
    }
    else
    {
        // The unit that comes back in upgrade mode must be the only one there.
        if (! upgradeModePorts().isEmpty())
            return upgradeFailed (s, port, "Another unit is in firmware upgrade mode already; upgrade or restart that one first");
        if (! qavlo::enterUpgradeMode (port, pid))
            return upgradeFailed (s, port, "The unit did not enter firmware upgrade mode");
        const auto found = upgradeModePorts();
        if (found.size() != 1)
            return upgradeFailed (s, port, "Connect ONLY the device you want to update.");
        upgradePort = found[0];
    }

    handler.start (upgradePort);
    qavlo::pumpMessageLoop (10);
    if (! handler.isOpen())
        return upgradeFailed (s, upgradePort, "Could not open the selected MIDI input device");

    // The simulated unit's "flashed" line follows our own outcome line, however quick it is.
    auto* simulatedUnit = dynamic_cast<sim::UpgradableUnit*> (sim::installedUnit());
    if (simulatedUnit != nullptr)
        simulatedUnit->holdReports();

    const auto flashAgain = "velmo upgrade " + (online ? juce::String ("--online") : programarguments::shellWord (file.getFullPathName()))
                          + " --pid " + juce::String (pid);
    InterruptibleFlash interruptible (progress, flashAgain);
    progress.onFlashingBegins = [&interruptible] { interruptible.begin(); };
    progress.stopCheck = [&interruptible] { return interruptible.shouldStop(); };

    // The history says "interrupted" until the upload has ended, so that a killed program
    // leaves a true line. A history that cannot be written is said, and the upgrade goes on.
    record.time = juce::Time::getCurrentTime();
    record.productName = qavlo::Product::getName (qavlo::Product (pid));
    record.productId = pid;
    record.port = port;
    record.bytes = handler.getSize();
    record.sha256 = handler.getImageSha256();
    qavlo::UpgradeHistoryEntry history (record);
    const auto historyBegun = history.begin();
    if (historyBegun.failed())
        s.err << "velmo: " << historyBegun.getErrorMessage() << "; the upgrade goes on" << std::endl;

    const auto result = handler.sendProgram();
    handler.stop();
    progress.finish();

    // A unit pulled out mid-way did not finish either.
    const auto outcome = interruptible.wasStopped() || handler.wasDisconnected() ? juce::String (qavlo::interruptedOutcome)
                       : result.wasOk()            ? juce::String ("Your firmware has been upgraded!")
                                                   : result.getErrorMessage();
    if (const auto finished = history.finish (outcome); finished.failed())
        s.err << "velmo: " << finished.getErrorMessage() << std::endl;
    // Held until the history has its outcome: signals end the program at once again.
    interruptible.end();

    if (interruptible.wasStopped())
        interruptible.reportStopped();
    else if (result.wasOk())
        s.out << "Your firmware has been upgraded!" << std::endl;
    else
        upgradeFailed (s, upgradePort, result.getErrorMessage());

    // A simulated unit reports what it flashed once it has restarted.
    if (simulatedUnit != nullptr)
    {
        simulatedUnit->waitUntilSettled (10000);
        simulatedUnit->releaseReports();
    }
    interruptible.outputDone (s);
    if (interruptible.wasStopped())
        return interruptedExitCode;
    return result.wasOk() ? 0 : 1;
}
} // namespace

Command makeUpgradeCommand()
{
    return { "upgrade", "velmo upgrade (FIRMWARE.bin | --online) [--port NAME] [--pid N]",
             "upload new firmware to a unit (default: the first unit found); --online: the newest the server offers",
             [] (const juce::StringArray& args, Streams& streams)
             {
                 return runCommand (args, streams, { "--port", "--pid" }, true, upgrade, { "--online" });
             } };
}
} // namespace cli
