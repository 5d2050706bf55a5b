#pragma once

#include "MixerSection.h"
#include "AboutBoxes.h"
#include "AttributeSelectors.h"
#include "CtModeComboBox.h"
#include "ControlSummary.h"
#include "DeviceListFollower.h"
#include "HoverTooltips.h"
#include "KeyboardListener.h"
#include "MonitorView.h"
#include "SurfaceLights.h"
#include "ToolWindow.h"
#include "VerifyView.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A plain text button for the editor's commands.
class CommandButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;
};

// The main editor: the whole content of the main window, at a fixed size. It keeps one view
// of the control surface selected, shows and edits that control's mapping in the attribute
// selectors, switches mode and keyboard model, and runs the commands.
class ContentComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         private juce::ValueTree::Listener,
                         private juce::AsyncUpdater
{
public:
    ContentComponent();
    ~ContentComponent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    void updPianoImg (int index);
    void stabilizeControls();
    MappableButton* findSelectedControl() const;
    void clearToggleStates();
    void doFirmwareUpgrade();
    void showAboutDlg() const;
    juce::Rectangle<int> qavloLogoArea() const;
    juce::Rectangle<int> prodLogoArea() const;
    void paintLogos (juce::Graphics&);
    void updLayoutOfComboBoxes();
    void updLayoutOfCommandBtns();
    void updAttrBoxesWith (MappableButton& view);
    void updWith (MapComboBox& selector, MappableButton& view);

    static constexpr int editorWidth = 979;
    static constexpr int editorHeight = 473;

    // The parts, for the window and for tests that drive the editor as a user would.
    MixerSection& getSurface() { return surface; }
    CtModeComboBox& getModeSelector() { return modeSelector; }
    MapComboBox& getModelSelector() { return modelSelector; }
    AttributeSelectors& getAttributeSelectors() { return attributes; }
    CommandButton* getCommandButton (const juce::String& text);
    bool isAboutBubbleShown() const { return hoverOverMakerLogo; }
    int getNumAboutBoxes() const { return aboutBoxes.getNumOpen(); }

    // Called with true once any map differs from what was last saved to or loaded from a file,
    // and with false once none does; the main window marks its title.
    std::function<void (bool)> onUnsavedEditsChanged;
    bool showsUnsavedEdits() const { return unsavedEditsShown; }
    // The mark follows every change of the maps; this brings it up to date at once.
    void refreshUnsavedMark();

    void undo();
    void redo();

    // Listening to the keyboard: the monitor window, learn and verify. The editor listens to the
    // input of the keyboard chosen for sending while one of them is on, and to nothing otherwise.
    // Each opens in a tool window of its own (ToolWindow.h); null until first opened.
    void showMonitor();
    ToolWindow* getMonitorWindow() const { return monitorWindow.get(); }
    MonitorView& getMonitorView() { return monitorView; }
    // Verify: checks, control by control, that the keyboard sends what the current map says.
    void startVerify();
    ToolWindow* getVerifyWindow() const { return verifyWindow.get(); }
    VerifyView& getVerifyView() { return verifyView; }
    void setLearning (bool on);
    bool isLearning() const { return learnButton.getToggleState(); }
    // What the editor last said about listening or learning, under the surface.
    juce::String getListeningStatus() const { return listeningStatus.getText(); }
    KeyboardListener& getKeyboardListener() { return keyboard; }
    SurfaceLights& getSurfaceLights() { return lights; }
    // A message from the keyboard, as the listener hands it over on the message thread.
    void keyboardMessage (const juce::MidiMessage&);

private:
    void showModelOf (int pid);
    void adoptModelOfDevice (const juce::String& deviceName);
    // Until an output is chosen, the first recognised keyboard stands for it, and its model is taken.
    void findDeviceIfNone();
    void connect();
    void sendData();
    void loadFile();
    void saveFile();
    // After a change of the maps as a whole (load, undo, redo): mode, model, views, selectors.
    void showStoreState();
    // The view clicked, or found by learn: the only one selected, its mapping in the selectors.
    // Learn takes the focus only while the user is in this program, not from another one.
    void selectControl (MappableButton& view, bool takeFocus = true);
    void updateListening (bool reopen = false);
    // Ports came or went: a keyboard that appears is taken when none is chosen, listening
    // follows the chosen one out and back in, and the status line says so (never a box).
    void devicesChanged();
    void setListeningStatus (const juce::String&);
    void learnFrom (const juce::MidiMessage&, const std::vector<ControlSummary>& senders);

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { triggerAsyncUpdate(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { triggerAsyncUpdate(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override { refreshUnsavedMark(); }

    HoverTooltips tooltips { *this, 0 };
    juce::Point<float> lastMousePosition;
    ScaledArtwork makerLogo, productLogo;
    std::array<ScaledArtwork, 5> keyboardPictures;

    juce::Label modeLabel { {}, "Control Mode" };
    CtModeComboBox modeSelector;
    MapComboBox modelSelector;
    // The type, channel, message and option selectors with their labels.
    AttributeSelectors attributes { modeSelector };

    CommandButton saveButton { "Save File" };
    CommandButton loadButton { "Load File" };
    CommandButton sendButton { "Send Data" };
    CommandButton upgradeButton { "Firmware Upgrade" };
    CommandButton connectButton { "Connect" };
    // In the free part of the command row, left of "Connect".
    CommandButton monitorButton { "Monitor" };
    CommandButton learnButton { "Learn" };
    CommandButton verifyButton { "Verify" };
    juce::Label listeningStatus;

    MixerSection surface;
    bool hoverOverMakerLogo = false;
    bool unsavedEditsShown = false;
    juce::ValueTree maps; // the store's, listened to for the unsaved mark
    // Opening one is not a change of the editor, hence mutable.
    mutable AboutBoxes aboutBoxes;

    SurfaceLights lights;
    MonitorView monitorView; // filled while listening, shown or not
    VerifyView verifyView;
    std::unique_ptr<ToolWindow> monitorWindow, verifyWindow; // before the views they show go
    KeyboardListener keyboard; // so that it stops before anything it hands messages to goes
    bool keyboardGone = false;  // the port listened to went away, and has not come back yet
    bool chosenListed = true;   // whether the chosen keyboard's output was there at the last change
    DeviceListFollower devices { [this] { devicesChanged(); } }; // last: it stops first
    // For tests of the whole program: selections and learn's state on standard error.
    bool reportSelections = false;
    bool learningReported = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
};
