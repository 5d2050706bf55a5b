// The wizard's five steps.
#include "qavlo_FirmwareUpgradeComponent.h"

#include "Dialogs.h"
#include "MessageLoop.h"
#include "MidiPorts.h"
#include "PrivateFolder.h"
#include "qavlo_DeviceHelpers.h"
#include "qavlo_DeviceSelectComponent.h"
#include "qavlo_EscapeCancel.h"
#include "qavlo_FirmwareDownload.h"
#include "qavlo_FirmwareList.h"
#include "qavlo_FirmwareSelectComponent.h"
#include "qavlo_MessageLoop.h"
#include "qavlo_UpgradeFlags.h"
#include "qavlo_UpgradeHistory.h"
#include "qavlo_UpgradeMode.h"
#include "qavlo_Wildcard.h"

namespace qavlo
{
namespace
{
constexpr int maxSerialUnits = 20;


bool isQavloMidiPort (const juce::String& name)
{
    return matchesWildcard (name.trim(), "QAVLO*Midi*");
}

int countOf (const juce::String& text) { return FirmwareUpgradeBase::numberForDevice (text, true); }

// The version the list offers at this image address; empty when none does. Addresses are
// compared as text: JUCE's URL comparison also compares the (empty) POST data with memcmp on a
// null pointer, which is undefined behaviour.
juce::String versionAt (const juce::ValueTree& list, const juce::URL& url)
{
    const auto address = url.toString (true);
    for (const auto& entry : list)
        if (firmwareImageUrl (entry).toString (true) == address)
            return entry["version"].toString();
    return {};
}

UpgradeRecord uploadRecord (const MidiInputHandler& handler, const juce::String& port, const juce::String& source,
                            const juce::String& version)
{
    UpgradeRecord r;
    r.time = juce::Time::getCurrentTime();
    r.productId = handler.get_pid();
    r.productName = Product::getName (Product (r.productId));
    r.port = port;
    r.source = source.isNotEmpty() ? source : handler.getFile().getFullPathName();
    r.version = version;
    r.bytes = handler.getSize();
    r.sha256 = handler.getImageSha256();
    return r;
}
} // namespace

void FirmwareUpgradeComponent::createHandlerIfNone()
{
    if (handler == nullptr)
        handler = std::make_unique<MidiInputHandler> (*this);
}

int FirmwareUpgradeComponent::runChooser (juce::Component& chooser, const juce::String& title)
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (&chooser);
    options.dialogTitle = title;
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    return dialogs().runModal (options);
}

// ---- Step 1: Connect ----

namespace
{
// Wakes the message loop when ports come or go, so that a wait for a unit ends as it appears.
class PortsChanged final : private midiports::DeviceListListener, private juce::AsyncUpdater
{
public:
    PortsChanged() : ports (midiports::currentBackend()) { ports->addDeviceListListener (this); }
    ~PortsChanged() override
    {
        ports->removeDeviceListListener (this);
        cancelPendingUpdate();
    }
    // Whether the ports changed since the last question.
    bool changed() { return happened.exchange (false); }

private:
    void deviceListChanged() override
    {
        happened = true;
        triggerAsyncUpdate();
    }
    void handleAsyncUpdate() override {} // the wake-up is all

    const std::shared_ptr<midiports::Backend> ports;
    std::atomic<bool> happened { false };
};
} // namespace

void FirmwareUpgradeComponent::doStep1()
{
    if (applicationIsQuitting())
        return;
    const RunningStep running (*this);
    online = savedOnline;   // a key M toggle lasts until here
    selectedPort = {};
    bEsc = false;
    updateProgress (-1);
    protectUI (true);

    // Wait up to 15 seconds (20 in automatic mode) for a unit to be connected; the title counts
    // the seconds. A unit plugged in ends the wait when its ports appear.
    const auto unitThere = [] { return ! DeviceHelpers::getIapDeviceNames (false, ! bTest_fwug).isEmpty(); };
    PortsChanged ports;
    const int rounds = bAuto ? 4 : 3, triesPerRound = 5;
    for (int attempt = 1; attempt <= rounds * triesPerRound; ++attempt)
    {
        if (unitThere() || bEsc)
            break;
        SetTitle ("(" + juce::String (attempt) + ")");
        messageloop::pumpUntil (timing.connectTryMs, [&] { return bEsc || (ports.changed() && unitThere()); });
    }
    if (bResetTitle)
        SetTitle ({});
    protectUI (false);
    updateProgress (-1);

    DeviceSelectComponent chooser (currentPid, {});
    if (runChooser (chooser, "Choose Your Qavlo Device") != 1)
    {
        SetTitle ({});
        updateProgress (-1);
        return;
    }

    selectedPort = chooser.getLastSelectedDevice();
    product = chooser.getSelectedProduct();
    currentPid = product;

    const int upgradeModePorts = countOf (fwugMarker);
    const bool onlyOneUnit = countOf (selectedPort) < 2;
    const juce::String connectOnlyOne ("Connect ONLY the device you want to update.");

    if (product.isUnknown())
    {
        if (! isFwugDevice (selectedPort))
        {
            if (isQavloMidiPort (selectedPort) && bTest_fwug)
                goonStep1 (requestedPid);
            else
                showStep1Message ("This device is not able to be upgraded by this software.");
        }
        else if (bTest_fwug)
        {
            if (upgradeModePorts < 2)
                goonStep1 (requestedPid);
            else
                showStep1Message (connectOnlyOne);
        }
        else
        {
            askToLeaveUpgradeMode();
        }
    }
    else if (upgradeModePorts > 0)
    {
        askToLeaveUpgradeMode();
    }
    else if (bForAnyQavlo)
    {
        if (onlyOneUnit)
            goonStep1 (product);
        else
            showStep1Message (connectOnlyOne);
    }
    else if (product == requestedPid)
    {
        if (onlyOneUnit)
            goonStep1 (requestedPid);
        else
            showStep1Message (connectOnlyOne);
    }
    else
    {
        showStep1Message ("The current Velmo cannot upgrade for this device.");
    }
}

void FirmwareUpgradeComponent::showStep1Message (const juce::String& text)
{
    dialogs().showMessage (juce::MessageBoxIconType::InfoIcon, "Firmware Upgrade", text);
}

void FirmwareUpgradeComponent::askToLeaveUpgradeMode()
{
    const bool yes = bAuto
                  || dialogs().askOkCancel (juce::MessageBoxIconType::InfoIcon, "Firmware Upgrade",
                                            "It looks like some of your units are already in firmware upgrade mode. \n"
                                            " Do you want to let them leave firmware upgrade mode?",
                                            "Yes", "No");
    if (! yes)
        return;
    if (resetAllFwug0())
    {
        setUnitErased (false);   // whatever was erased has left upgrade mode
        return;
    }
    dialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "Firmware Upgrade",
                           "It looks like your device is still in firmware upgrade mode. \n"
                           "Please turn off and turn on the device and try again.");
}

bool FirmwareUpgradeComponent::goonStep1 (int pid)
{
    currentPid = pid;
    product = pid;
    setWindowTitle (getWindowName() + ": " + Product::getName (product));
    updateProgress (0);
    if (bAuto && ! bTest_fwug)
        doStep2();
    return true;
}

// ---- Step 2: Erase (switch the unit into upgrade mode) ----

void FirmwareUpgradeComponent::doStep2()
{
    if (applicationIsQuitting())
        return;
    const RunningStep running (*this);
    updateProgress (0);
    protectUI (true);
    const bool switched = [this]
    {
        const ScopedUnitBusy busy;
        return enterUpgradeMode (selectedPort, currentPid);
    }();
    protectUI (false);
    updateProgress (0);

    if (switched)
    {
        // In upgrade mode the unit waits for its image: a quit from here on asks first.
        setUnitErased (true);
        updateProgress (1);
        if (bAuto)
            doStep3();
    }
    else
    {
        updateProgress (bTest_fwug && isQavloMidiPort (selectedPort) ? 1 : 0);
    }
}

// ---- Step 3: Activate (open the upgrade-mode ports) ----

void FirmwareUpgradeComponent::doStep3()
{
    if (applicationIsQuitting())
        return;
    const RunningStep running (*this);
    updateProgress (1);
    disableConnectAndErase();
    protectUI (true);
    pumpMessageLoop (timing.activateSettleMs);
    createHandlerIfNone();

    DeviceSelectComponent chooser (currentPid, fwugMarker);
    const bool chosen = runChooser (chooser, "Choose Your Qavlo Device") == 1;
    protectUI (false);
    updateProgress (1);

    if (! chosen)
    {
        updateProgress (1);
        enableStepButton (0, true);
        return;
    }

    upgradePort = DeviceHelpers::convFwugMan (chooser.getLastSelectedDevice());
    if (! check_device_with_step3_logic (upgradePort))
    {
        dialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "Step 3",
                               "Please select the unit \"Qavlo firmware upgrade\"");
        updateProgress (1);
        enableStepButton (0, true);
    }
    else
    {
        handler->start (upgradePort);
        pumpMessageLoop (timing.portOpenMs);
        if (handler->isOpen())
        {
            updateProgress (2);
            enableStepButton (0, false);
        }
        else
        {
            dialogs().showMessage (juce::MessageBoxIconType::InfoIcon, "Midi Device",
                                   "Could not open the selected MIDI input device: " + upgradePort);
            updateProgress (1);
            enableStepButton (0, true);
        }
    }

    // Step 4 follows whatever happened to the port; its upload would then say what is wrong.
    if (bAuto)
        doStep4();
}

// ---- Step 4: Select Version or Load File ----

void FirmwareUpgradeComponent::doStep4()
{
    if ((recursionCheck && ! bAuto) || applicationIsQuitting())
        return;
    const RunningStep running (*this);
    updateProgress (2);
    disableConnectAndErase();
    createHandlerIfNone();
    // Set for the rest of the step, and put back as it was: a serial run nests its next step 4
    // inside this one.
    const juce::ScopedValueSetter<bool> guard (recursionCheck, true);

    bool useLocalFile = ! online;
    bool goOn = true;
    if (online)
        goOn = getFirmwareFromServer (useLocalFile);
    if (useLocalFile)
        goOn = getFirmwareFromFile();

    if (bAuto && goOn && ! bEsc)
        doStep5();
}

bool FirmwareUpgradeComponent::getFirmwareFromServer (bool& useLocalFile)
{
    // The window stays alive while the server is asked, which may take seconds; Escape stops
    // the request, and the step buttons stay locked meanwhile.
    const ScopedEscapeCancel escape;
    firmwareList = juce::ValueTree ("firmwares");
    protectUI (true);
    const auto fetched = fetchFirmwareList (product, firmwareList, ScopedEscapeCancel::test());
    protectUI (false);
    updateProgress (2);
    disableConnectAndErase();
    if (fetched.problem == ListProblem::cancelled)
        return false;
    if (firmwareList.getNumChildren() == 0)
    {
        // Nothing offered: say why before the user is asked for a file instead.
        dialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "Firmware Upgrade",
                               describeListProblem (fetched.problem) + "\nChoose a firmware file on this computer instead.");
        useLocalFile = ! applicationIsQuitting();
        return true;
    }
    if (fetched.result.failed())
    {
        dialogs().showMessageAsync (juce::MessageBoxIconType::NoIcon, "Firmware Upgrade", fetched.result.getErrorMessage());
        return false;
    }

    FirmwareSelectComponent chooser (firmwareList);
    if (runChooser (chooser, "Firmware Version") != 1)
        return false;

    // The download goes to a temporary file in the account's private folder, gone when the step
    // ends; the image stays loaded.
    juce::File privateFolder;
    if (const auto found = privatefolder::runtimeFolder (privateFolder); found.failed())
    {
        dialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "Firmware Download", found.getErrorMessage());
        return false;
    }
    const juce::TemporaryFile download (privateFolder.getChildFile ("firmware.bin"));
    firmwareFile = download.getFile();
    DownloadOptions options;
    options.expectedSha256 = chooser.getSelectedSha256();
    options.cancelled = ScopedEscapeCancel::test();
    auto outcome = FetchOutcome::complete;
    const auto url = chooser.getDownloadUrl();
    protectUI (true);
    const bool downloaded = downloadFirmwareWith (url, firmwareFile, options, &outcome);
    protectUI (false);
    updateProgress (2);

    if (outcome == FetchOutcome::cancelled)
        return false;   // the user stopped it, and knows
    if (! downloaded)
    {
        // Automatic mode stops here: an upload now would send an image the user did not choose.
        dialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "Firmware Download", "Could not download firmware file");
        return false;
    }
    imageSource = url.toString (false);
    imageVersion = versionAt (firmwareList, url);
    loadFirmware (firmwareFile);
    return true;
}

bool FirmwareUpgradeComponent::getFirmwareFromFile()
{
    // A file the user chose before is where to look again; a download's temporary file, gone
    // by now, is not: the user's own folder is.
    const auto start = firmwareFile.existsAsFile() ? firmwareFile
                                                   : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto chosen = dialogs().chooseFileToOpen ("Choose The Firmware File", "*.bin", start);
    if (chosen == juce::File())
        return false;

    firmwareFile = chosen;
    if (! isValidFmwName (chosen.getFileNameWithoutExtension().toLowerCase().trim(), (unsigned int) handler->get_pid()))
    {
        dialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "Load File", "Not the matching firmware!");
        return false;
    }
    imageSource = chosen.getFullPathName();
    imageVersion = {};
    loadFirmware (chosen);
    return true;
}

void FirmwareUpgradeComponent::loadFirmware (const juce::File& file)
{
    handler->openProgram (file);
    updateProgress (3);
    disableConnectAndErase();
}

// ---- Step 5: Upgrade ----

void FirmwareUpgradeComponent::doStep5()
{
    if (applicationIsQuitting())
        return;
    const RunningStep running (*this);
    updateProgress (3);
    disableConnectAndErase();
    createHandlerIfNone();
    protectUI (true);

    // The history says "interrupted" until the upload has ended. One that cannot be written
    // is said without holding the upgrade up.
    UpgradeHistoryEntry history (uploadRecord (*handler, selectedPort.isNotEmpty() ? selectedPort : upgradePort,
                                               imageSource, imageVersion));
    const auto historyBegun = history.begin();
    const auto result = [this]
    {
        const ScopedUnitBusy busy;
        auto sent = handler->sendProgram();
        handler->stop();
        return sent;
    }();
    // Flashed, the unit is as good as untouched; an upload that failed after its erase
    // (flashingBegins) leaves it erased.
    if (result.wasOk())
        setUnitErased (false);
    const bool disconnected = handler->wasDisconnected();
    const auto historyFinished = history.finish (result.wasOk()  ? juce::String ("Your firmware has been upgraded!")
                                                 : disconnected ? juce::String (interruptedOutcome)
                                                                : result.getErrorMessage());
    if (const auto& problem = historyBegun.failed() ? historyBegun : historyFinished; problem.failed())
        dialogs().showMessageAsync (juce::MessageBoxIconType::WarningIcon, "Upgrade History", problem.getErrorMessage());
    pumpMessageLoop (timing.afterUploadMs);
    protectUI (false);
    setHeading ("Firmware Upgrade");

    if (result.wasOk())
    {
        if (! bAuto && ! applicationIsQuitting())
            dialogs().showMessage (juce::MessageBoxIconType::InfoIcon, "Firmware Upgrade Success",
                                   "Your firmware has been upgraded!");
        pumpMessageLoop (timing.afterSuccessMs);
        updateProgress (4);
    }
    else
    {
        // A unit that went away is named: the user may have several plugged in.
        const auto port = upgradePort.isNotEmpty() ? upgradePort : selectedPort;
        auto text = disconnected && port.isNotEmpty() ? port + ": " + result.getErrorMessage() : result.getErrorMessage();
        // Pulled out after the erase, the unit comes back in upgrade mode, where test mode finds it.
        if (disconnected && getUnitState() == UnitState::erasedWaiting)
            text << "\n\nPlug it in again: it comes back in firmware upgrade mode. Then press T and walk the steps "
                    "from Connect to flash it.";
        dialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "Firmware Upgrade Error", text);
    }

    SetTitle ({});
    pumpMessageLoop (timing.beforeRestartMs);
    updateProgress (-1);
    pumpMessageLoop (timing.afterRestartMs);
    selectedPort = {};
    upgradePort = {};
    setHeading ("Firmware Upgrade");

    // Serial mode: the next unit, after a failed upload as well, until 20 have succeeded.
    if (bAuto && ! bEsc && bSerial)
    {
        if (_num_UpgradeSuccess < maxSerialUnits)
            doStep1();
        else
            _num_UpgradeSuccess = 0;
    }
}
} // namespace qavlo
