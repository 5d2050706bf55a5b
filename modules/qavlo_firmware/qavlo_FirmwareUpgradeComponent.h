#pragma once

#include "qavlo_FirmwareUpgradeBase.h"
#include "qavlo_Product.h"
#include "qavlo_UpgradeActivity.h"
#include "qavlo_UpgradeHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace qavlo
{
// The upgrade wizard: five steps that bring one unit from normal operation to new firmware.
//   1 Connect: choose the unit's port, and with it the product;
//   2 Erase: ask the unit to enter upgrade mode;
//   3 Activate: open the unit's upgrade-mode ports;
//   4 Select Version (online) or Load File: get the firmware image;
//   5 Upgrade: upload it.
// Each step runs inside a button callback on the message thread and keeps the window alive by
// pumping the message loop and by modal dialogs of its own. In automatic mode (key A) each step
// starts the next one; in serial mode (key S) a successful upload starts again at step 1.
// Every dialog goes through dialogs(), so that tests can answer them.
class FirmwareUpgradeComponent final : public juce::Component,
                                       public juce::Button::Listener,
                                       public FirmwareUpgradeBase
{
public:
    FirmwareUpgradeComponent (int pid, bool online);
    // Tells every unit still in upgrade mode to restart, so that none is left there; none then
    // counts as erased any more.
    ~FirmwareUpgradeComponent() override;

    static const juce::String& getProjName();
    static const juce::String& getProjVersion();
    static const juce::String& getProjYear();

    // The wizard's fixed pauses, settable so that tests need not sit through them; the
    // defaults are the wizard's own. Step 2's waits belong to the upgrade-mode procedure
    // (setUpgradeModeTiming).
    struct Timing
    {
        int connectTryMs = 1000;      // step 1: between two looks for a unit
        int activateSettleMs = 50;    // step 3: before the port chooser
        int portOpenMs = 10;          // step 3: after opening the upgrade-mode port
        int afterUploadMs = 800;      // step 5: after the upload, before its result is shown
        int afterSuccessMs = 600;     // step 5: after a success
        int beforeRestartMs = 300;    // step 5: before the wizard goes back to the start
        int afterRestartMs = 600;     // step 5: after it has
    };
    void setTiming (Timing t) { timing = t; }

    // ---- Steps ----
    void doStep1();
    void doStep2();
    void doStep3();
    void doStep4();
    void doStep5();
    // Step 1 succeeded for product pid: the title names it, and automatic mode goes on.
    bool goonStep1 (int pid);

    // ---- Progress, buttons and title ----
    // step -1: nothing done yet; 0 to 4: that step succeeded.
    void updateProgress (int step);
    // After step s the buttons up to step s + 2 are enabled; before step 1 only the first.
    void updateButtonEnablement();
    // Locks all five step buttons while a step works; unlocking gives them the enablement of
    // the current step.
    void protectUI (bool on);
    void setPartialProgress2 (int step, int done, int total) override;
    void setHeading (const juce::String& text) override;
    int getCurrentProductId() const override { return currentPid; }

    // "Firmware Upgrade", with the success counter in serial mode or a dot in test mode.
    juce::String getWindowName() const;
    // The window name, followed by ": text" for a non-empty text; given to the window unless keep.
    juce::String SetTitle (const juce::String& text, bool keep = false);

    // ---- Window ----
    void resized() override;
    void paint (juce::Graphics&) override {}
    // The shortcut keys: Escape, A, M, O, S, T and F1. The key is never consumed.
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;
    void showAboutDlg();
    // Closes the window, unless automatic mode is on, a step holds the buttons or a step runs.
    void userTriedToCloseWindow() override;
    void quit();

    // ---- What tests and the window look at ----
    int getCurrentStep() const { return currentStep; }
    double getProgress() const { return progress; }
    bool isOnline() const { return online; }
    int getRequestedProductId() const { return requestedPid; }
    const juce::String& getSelectedPort() const { return selectedPort; }
    const juce::String& getUpgradePort() const { return upgradePort; }
    const juce::File& getFirmwareFile() const { return firmwareFile; }
    MidiInputHandler* getHandler() const { return handler.get(); }
    bool isStepRunning() const { return runningSteps > 0; }
    static bool isInsideStep4() { return recursionCheck; }

    juce::TextButton& getStepButton (int index) { return stepButtons[(size_t) index]; }
    juce::TextButton& getUpdateDeviceNameButton() { return updateDeviceNameButton; }
    juce::Label& getStepTitleLabel (int index) { return stepTitles[(size_t) index]; }
    juce::Label& getRowLabel (int index) { return rowLabels[(size_t) index]; }
    juce::Label& getDescriptionLabel (int index) { return descriptions[(size_t) index]; }
    juce::Label& getNoteLabel() { return noteLabel; }
    juce::Label& getNoteTextLabel() { return noteText; }
    juce::Label& getHeadingLabel() { return heading; }
    juce::ProgressBar& getProgressBar() { return progressBar; }

private:
    // Held by every step from its start to its end, trailing pauses included.
    class RunningStep
    {
    public:
        explicit RunningStep (FirmwareUpgradeComponent& w);
        ~RunningStep();

    private:
        FirmwareUpgradeComponent& wizard;
    };

    // The upload's erase is about to go out: from here the unit holds no usable firmware until
    // an upload completes.
    void flashingBegins() override { setUnitErased (true); }
    // Once the application quits, every wait and box returns at once; a step then stops rather
    // than go on to its next box or step.
    static bool applicationIsQuitting();

    void setWindowTitle (const juce::String& title);
    void createHandlerIfNone();
    void enableStepButton (int index, bool enabled) { stepButtons[(size_t) index].setEnabled (enabled); }
    // Steps 3 to 5 lock Connect and Erase while they run.
    void disableConnectAndErase()
    {
        enableStepButton (0, false);
        enableStepButton (1, false);
    }
    // Shows a port or firmware chooser as a modal dialog over the wizard; its result.
    int runChooser (juce::Component& chooser, const juce::String& title);
    // Step 1's answer to a port of a unit already in upgrade mode.
    void askToLeaveUpgradeMode();
    void showStep1Message (const juce::String& text);
    // Step 4's two sources. Both return false when automatic mode must stop after the step.
    bool getFirmwareFromServer (bool& useLocalFile);
    bool getFirmwareFromFile();
    // Loads the image into the upload handler: Upgrade is next.
    void loadFirmware (const juce::File&);

    // ---- State ----
    bool online, savedOnline;
    int currentPid, requestedPid;
    juce::CriticalSection progressLock;
    int currentStep = -1;
    double progress = 0.0;
    juce::String selectedPort;
    juce::String upgradePort;
    juce::File firmwareFile;
    juce::String imageSource, imageVersion;   // where the loaded image came from, for the upgrade history
    juce::ValueTree firmwareList;
    std::unique_ptr<MidiInputHandler> handler;
    Product product;
    Timing timing;
    int runningSteps = 0;   // automatic mode nests the steps

    // A nested step 4 is refused outside automatic mode.
    static bool recursionCheck;

    // ---- Widgets ----
    juce::TooltipWindow tooltipWindow { this, 0 };
    std::array<juce::Label, UpgradeHelpers::numSteps> stepTitles, rowLabels, descriptions;
    std::array<juce::TextButton, UpgradeHelpers::numSteps> stepButtons;
    juce::TextButton updateDeviceNameButton { "Update Device Name" };
    juce::Label noteLabel, noteText, heading;
    juce::ProgressBar progressBar { progress };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpgradeComponent)
};
} // namespace qavlo
