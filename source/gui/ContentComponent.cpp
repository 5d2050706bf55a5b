/*
 * Serves as the editor's main view: it builds the control surface, the model and mode selectors,
 * the attribute row and the command buttons, and routes their clicks and changes. Edits run inside
 * store().edit() and are followed by refreshUnsavedMark(), which reports only changes of the
 * unsaved state. Undo, redo and loading end in showStoreState(), which re-reads mode, model and
 * the selected control from the store. Commands use the keyboard named by g_lastSelectedDevice,
 * which findDeviceIfNone() fills on demand. Learn, the monitor and verify share one input:
 * updateListening() opens or closes it from their combined state, and keyboardMessage() hands each
 * message to all who need it.
 */
#include "ContentComponent.h"
#include "AboutBoxes.h"
#include "DeviceSelectComponent.h"
#include "DeviceSelectHelper.h"
#include "Dialogs.h"
#include "MessageLookup.h"
#include "SurfaceLayout.h"
#include "Utf8Text.h"
#include "ProductRange.h"
#include "qavlo_FirmwareUpgrade.h"
#include "qavlo_Product.h"
#include "tsl.h"

#include <cstdio>

namespace
{
// The model selector's items: fixed-width fields, as the keyboard models are listed.
const char* const arrSerie[5] = { "Tessel 3         ", "Tessel 4         ", "Tessel 5         ",
                                  "Tessel 6         ", "Tessel 8         " };

Vantry& store()
{
    return *Vantry::getInstance();
}

// Letter keys arrive as capitals on some systems and as typed on others.
bool isLetterKey (const juce::KeyPress& key, char capital)
{
    // The key code is upper-cased before comparing, so 'z' and 'Z' both match 'Z'.
    return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == (juce::juce_wchar) capital;
}

// Ctrl (Cmd on macOS) with Z undoes; with Shift and Z, or with Y, redoes.
bool isUndoKey (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    // Shift turns Ctrl+Z into redo, and with Alt held the key counts as neither.
    return m.isCommandDown() && ! m.isShiftDown() && ! m.isAltDown() && isLetterKey (key, 'Z');
}

bool isRedoKey (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    // Alt never counts. Shift is required with Z, and Y must come without Shift.
    return m.isCommandDown() && ! m.isAltDown() && ((m.isShiftDown() && isLetterKey (key, 'Z')) || (! m.isShiftDown() && isLetterKey (key, 'Y')));
}

const char* const lastRunNotRestored = "The maps of the last run could not be restored; the editor starts with the factory maps.";
} // namespace

ContentComponent::ContentComponent()
{
    makerLogo = ScaledArtwork::named ("QavloLogo.png");
    productLogo = ScaledArtwork::named ("prod.png");
    keyboardPictures = { ScaledArtwork::named ("kbd3.png"), ScaledArtwork::named ("kbd4.png"),
                         ScaledArtwork::named ("kbd5.png"), ScaledArtwork::named ("kbd6.png"),
                         ScaledArtwork::named ("kbd8.png") };

    // The surface goes first, so every later child lies in front of it.
    addAndMakeVisible (surface);

    addAndMakeVisible (modelSelector);
    modelSelector.addListener (this);
    // Item ids 1 to 5 follow the array's order; comboBoxChanged() subtracts one to get the index
    // back.
    for (int i = 0; i < 5; ++i)
        modelSelector.addItem (arrSerie[i], i + 1);

    // This must run before the model is shown, because finding a keyboard can set the stored
    // model, which showModelOf() then reads.
    findDeviceIfNone();
    showModelOf (store().getPID());

    modeLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    modeLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (modeLabel);
    addAndMakeVisible (modeSelector);
    modeSelector.addListener (this);
    // The editor also listens to the attribute selectors and hands their changes on in
    // comboBoxChanged().
    attributes.addTo (*this, *this);

    for (auto* button : { &saveButton, &loadButton, &sendButton, &upgradeButton, &connectButton, &monitorButton, &learnButton, &verifyButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }
    monitorButton.setTooltip ("Shows what the keyboard sends (M)");
    learnButton.setTooltip ("Touch a control on the keyboard to select it here (L)");
    verifyButton.setTooltip ("Checks that the keyboard sends what this map says, control by control");
    learnButton.setClickingTogglesState (true);
    learnButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (SurfaceLights::lightColour));
    listeningStatus.setColour (juce::Label::textColourId, juce::Colours::black);
    listeningStatus.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (listeningStatus);
    surface.addChildComponent (lights);
    // Every message from the keyboard input arrives through keyboardMessage().
    keyboard.onMessage = [this] (const juce::MidiMessage& m) { keyboardMessage (m); };
    // Any non-empty value of the variable turns on the selection and learn reports on standard
    // error.
    reportSelections = utf8text::environmentVariable ("VELMO_REPORT_SELECTIONS").isNotEmpty();

    // The surface's buttons report to the editor too, so a click on a control selects it through
    // buttonClicked().
    for (auto* child : surface.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->addListener (this);

    // Sized only now, with every child in place, since resized() lays them all out.
    setSize (editorWidth, editorHeight);

    maps = store().getMaps();
    maps.addListener (this);

    // Said once, when the window is up: the box belongs in front of it.
    if (store().takeRestoreFailure())
        juce::MessageManager::callAsync (
            [] { dialogs().showMessageAsync (juce::MessageBoxIconType::InfoIcon, "Tessel Velmo", lastRunNotRestored); });
}

ContentComponent::~ContentComponent()
{
    // The input stops first, so no keyboard message reaches a view that is partly destroyed. Any
    // pending asynchronous update is cancelled as well.
    keyboard.stop();
    maps.removeListener (this);
    cancelPendingUpdate();
}

// ---- Layout and painting ----

void ContentComponent::resized()
{
    updLayoutOfComboBoxes();
    updLayoutOfCommandBtns();
    // The surface starts under the product logo and is as tall as the editor. The lights cover it
    // exactly.
    surface.setBounds (0, prodLogoArea().getBottom(), getWidth(), getHeight());
    lights.setBounds (surface.getLocalBounds());
    // The free strip between the surface's panel and the selectors' labels.
    listeningStatus.setBounds (45, 338, getWidth() - 90, 24);
}

void ContentComponent::updLayoutOfComboBoxes()
{
    const int h = getHeight();
    // The model selector keeps 26 pixels from the right edge. The mode selector and the attribute
    // row hang from the bottom edge, like the row in AttributeSelectors::layOut().
    modelSelector.setBounds (getWidth() - 176, 16, 150, 22);

    modeSelector.setBounds (45, h - 85, 200, 22);
    modeLabel.setBounds (45, h - 105, 200, 22);
    attributes.layOut (h);
}

void ContentComponent::updLayoutOfCommandBtns()
{
    // All command buttons share one row 43 above the bottom. The last four start at x 437 (w plus
    // 343) and step by 106, each 94 wide.
    const int y = getHeight() - 43;
    const int w = 94;
    upgradeButton.setBounds (65, y, w, 23);
    connectButton.setBounds (w + 343, y, w, 23);
    sendButton.setBounds (w + 449, y, w, 23);
    loadButton.setBounds (w + 555, y, w, 23);
    saveButton.setBounds (w + 661, y, w, 23);
    monitorButton.setBounds (175, y, 76, 23);
    learnButton.setBounds (257, y, 76, 23);
    verifyButton.setBounds (339, y, 76, 23);
}

juce::Rectangle<int> ContentComponent::qavloLogoArea() const
{
    // The maker logo is drawn at half its picture size: a 200 by 80 picture fills 100 by 40 at
    // (34, 10).
    return { 34, 10, makerLogo.normal.getWidth() / 2, makerLogo.normal.getHeight() / 2 };
}

juce::Rectangle<int> ContentComponent::prodLogoArea() const
{
    // The product logo is drawn at full size, centred on x 465: a picture 300 wide spans x 315 to
    // 615.
    return { 465 - productLogo.normal.getWidth() / 2, 8, productLogo.normal.getWidth(), productLogo.normal.getHeight() };
}

void ContentComponent::paintLogos (juce::Graphics& g)
{
    makerLogo.draw (g, qavloLogoArea().toFloat());
    productLogo.draw (g, prodLogoArea().toFloat());
}

void ContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffeeeeee));

    // The panel keeps 26 pixels from each side and ends at y 336, just above the status line
    // placed at 338.
    const juce::Rectangle<float> panel (26.0f, 50.0f, (float) getWidth() - 52.0f, 286.0f);
    g.setColour (juce::Colour (0xffc8c8c8));
    g.fillRoundedRectangle (panel, 15.0f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.drawRoundedRectangle (panel, 15.0f, 2.0f);

    // The keyboard area: a rectangle with its top-left corner cut away for the button group.
    const float x0 = 138.0f, y0 = 88.0f, width = 809.0f, height = 242.0f, cutW = 104.0f, cutH = 131.0f;
    juce::Path outline;
    // The outline starts at the inner corner of the cut and goes round, leaving a 104 by 131 notch
    // at the top left.
    outline.startNewSubPath (x0 + cutW, y0 + cutH);
    outline.lineTo (x0 + cutW, y0);
    outline.lineTo (x0 + width, y0);
    outline.lineTo (x0 + width, y0 + height);
    outline.lineTo (x0, y0 + height);
    outline.lineTo (x0, y0 + cutH);
    outline.closeSubPath();
    g.setColour (juce::Colour (0xff999999));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    paintLogos (g);

    if (hoverOverMakerLogo)
    {
        // The hint box starts at the pointer, its top 10 pixels above it.
        const float x = lastMousePosition.x;
        const float y = lastMousePosition.y - 10.0f;
        g.setColour (juce::Colour (0xdfffffff));
        g.fillRoundedRectangle (x, y, 51.8f, 20.0f, 5.0f);
        g.setColour (juce::Colours::black);
        g.drawText ("About..", juce::Rectangle<int> ((int) x, (int) y, 51, 20), juce::Justification::centred, true);
    }
}

// ---- Mouse and keys ----

void ContentComponent::mouseMove (const juce::MouseEvent& e)
{
    lastMousePosition = e.position;
    hoverOverMakerLogo = qavloLogoArea().toFloat().contains (e.position);
    // The whole editor is repainted on each move, because the hint moves with the pointer.
    repaint();
}

void ContentComponent::mouseExit (const juce::MouseEvent&)
{
    hoverOverMakerLogo = false;
    repaint();
}

void ContentComponent::mouseDown (const juce::MouseEvent& e)
{
    // A click on the product logo only repaints. A click on the maker logo drops the hint first,
    // so the hint is not left drawn behind the About box.
    if (prodLogoArea().toFloat().contains (e.position))
    {
        repaint();
    }
    else if (qavloLogoArea().toFloat().contains (e.position))
    {
        hoverOverMakerLogo = false;
        repaint();
        showAboutDlg();
    }
}

bool ContentComponent::keyPressed (const juce::KeyPress& key)
{
    // Undo and redo are tested first and always consumed. R, T and F1 test only the key, so they
    // also match with modifiers held; they act but fall through to the base class, which reports
    // them unhandled. L and M need no modifier and are consumed.
    if (isUndoKey (key))
    {
        undo();
        return true;
    }
    if (isRedoKey (key))
    {
        redo();
        return true;
    }

    if (isLetterKey (key, 'R'))
    {
        // The current map is reset inside one edit, on the store's undo manager. Then the
        // selectors and the unsaved mark are refreshed.
        store().edit ([] { store().getCurrentMap().reset (&store().getUndoManager()); });
        stabilizeControls();
        refreshUnsavedMark();
    }
    else if (isLetterKey (key, 'T'))
    {
        dialogs().showMessage (juce::MessageBoxIconType::NoIcon, {},
                               juce::String ((int) juce::SystemStats::getOperatingSystemType() - 256));
    }
    else if (key.getKeyCode() == juce::KeyPress::F1Key)
    {
        showAboutDlg();
    }
    else if (isLetterKey (key, 'L') && ! key.getModifiers().isAnyModifierKeyDown())
    {
        setLearning (! isLearning());
        return true;
    }
    else if (isLetterKey (key, 'M') && ! key.getModifiers().isAnyModifierKeyDown())
    {
        showMonitor();
        return true;
    }
    return juce::Component::keyPressed (key);
}

void ContentComponent::showAboutDlg() const
{
    aboutBoxes.open();
}

// ---- Selection, model and mode ----

MappableButton* ContentComponent::findSelectedControl() const
{
    // The selected control is the first surface child whose toggle is on; selectControl() keeps at
    // most one on.
    for (auto* child : surface.getChildren())
        if (auto* view = dynamic_cast<MappableButton*> (child))
            if (view->getToggleState())
                return view;
    return nullptr;
}

void ContentComponent::clearToggleStates()
{
    for (auto* child : surface.getChildren())
        if (auto* view = dynamic_cast<MappableButton*> (child))
            view->setToggleState (false, juce::dontSendNotification);
}

void ContentComponent::stabilizeControls()
{
    // Button types are refreshed from the store before the selectors are rebuilt from the selected
    // view, if there is one.
    surface.setButtonTypes();
    if (auto* view = findSelectedControl())
        updAttrBoxesWith (*view);
}

void ContentComponent::updPianoImg (int index)
{
    // An index outside the five pictures leaves the current picture in place.
    if (juce::isPositiveAndBelow (index, (int) keyboardPictures.size()))
        surface.getKeyboardPicture().setArtwork (keyboardPictures[(size_t) index]);
}

void ContentComponent::showModelOf (int pid)
{
    // An index outside the list also leaves the model selector showing no item.
    const int index = pid_conv2_isel (pid);
    updPianoImg (index);
    modelSelector.setSelectedItemIndex (index, juce::dontSendNotification);
}

void ContentComponent::adoptModelOfDevice (const juce::String& deviceName)
{
    // Only a device name whose product number is in range changes the stored model and the
    // display; any other name changes nothing.
    const int pid = qavlo::Product::pidFromDeviceName (deviceName);
    if (isPidInRange (pid))
    {
        store().setPID ((qavlo::PID_S) pid);
        showModelOf (pid);
    }
}

void ContentComponent::findDeviceIfNone()
{
    // A device is taken only when none has been chosen yet, and its model is adopted with it.
    if (g_lastSelectedDevice.isEmpty())
    {
        g_lastSelectedDevice = getFirstDevnamByPidRange();
        adoptModelOfDevice (g_lastSelectedDevice);
    }
}

void ContentComponent::buttonClicked (juce::Button* button)
{
    // Surface controls are recognised by type; command buttons are recognised by address.
    if (auto* view = dynamic_cast<MappableButton*> (button))
        selectControl (*view);
    else if (button == &learnButton)     updateListening();
    else if (button == &monitorButton)   showMonitor();
    else if (button == &verifyButton)    startVerify();
    else if (button == &connectButton)   connect();
    else if (button == &sendButton)      sendData();
    else if (button == &loadButton)      loadFile();
    else if (button == &saveButton)      saveFile();
    else if (button == &upgradeButton)   doFirmwareUpgrade();
}

void ContentComponent::selectControl (MappableButton& view, bool takeFocus)
{
    // Every toggle is cleared before this one is set, so only this control stays selected. Focus
    // is taken only when asked for; learn asks only when the program is in front.
    clearToggleStates();
    view.setToggleState (true, juce::dontSendNotification);
    if (takeFocus)
        view.grabKeyboardFocus();
    updAttrBoxesWith (view);
    if (reportSelections)
        std::fprintf (stderr, "Tessel Velmo: selected %s (control %d)\n", surfaceCaptionOf (view.getCid()).toRawUTF8(), view.getCid());
}

void ContentComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &modelSelector)
    {
        // The item index maps to a product number: indexes 0 to 3 give 101 to 104, and index 4
        // gives 125.
        const int index = modelSelector.getSelectedId() - 1;
        updPianoImg (index);
        store().setPID ((qavlo::PID_S) (index < 4 ? index + 101 : 125));
    }
    else if (box == &modeSelector)
    {
        // The mode is set outside store().edit(), and the unsaved mark is not refreshed here.
        store().setCtMode (modeSelector.getSelectedMode());
        stabilizeControls();
    }
    else if (attributes.isAttributeSelector (box))
    {
        // The choice is written inside one edit, for the control selected at that moment; with no
        // control selected nothing is written.
        store().edit ([&] { attributes.attributeChosen (*box, findSelectedControl()); });
        refreshUnsavedMark();
    }
}

void ContentComponent::updAttrBoxesWith (MappableButton& view)
{
    attributes.updAttrBoxesWith (view);
}

void ContentComponent::updWith (MapComboBox& selector, MappableButton& view)
{
    attributes.updWith (selector, view);
}

// ---- Commands ----

void ContentComponent::connect()
{
    // The chooser starts from the last device, or from the first in range when none was chosen.
    if (g_lastSelectedDevice.isEmpty())
        g_lastSelectedDevice = getFirstDevnamByPidRange();

    auto chooser = std::make_unique<DeviceSelectComponent>();
    juce::DialogWindow::LaunchOptions options;
    setUpDeviceSelectDialog (options, *chooser, this);
    // Only an accepted dialog sets the output device. In both cases the model is then re-read from
    // g_lastSelectedDevice and the input is reopened.
    if (dialogs().runModal (options) > 0)
        store().setCurrentOutputDevice (chooser->getLastSelectedDevice());

    adoptModelOfDevice (g_lastSelectedDevice);
    updateListening (true);
}

void ContentComponent::sendData()
{
    // The device is found if needed, listening is re-checked, and the output is set to the chosen
    // keyboard before the map is sent.
    findDeviceIfNone();
    updateListening();
    store().setCurrentOutputDevice (g_lastSelectedDevice);

    const auto result = store().sendCurrentMapping();
    // A keyboard that is not there (any more) is named, with what to do about it.
    const bool gone = g_lastSelectedDevice.isNotEmpty()
                   && midiports::findOutput (midiports::backend(), g_lastSelectedDevice).isEmpty();
    // A failure while the named port is missing gets the reconnect advice. Other failures show the
    // store's message, and success says Done.
    if (result.failed() && gone)
        dialogs().showMessageAsync (juce::MessageBoxIconType::WarningIcon, "Send Mapping",
                                    g_lastSelectedDevice + " is not connected: plug it in again, or choose another keyboard with Connect.");
    else if (result.failed())
        dialogs().showMessageAsync (juce::MessageBoxIconType::WarningIcon, "Send Mapping", result.getErrorMessage());
    else
        dialogs().showMessageAsync (juce::MessageBoxIconType::InfoIcon, "Send Mapping", "Done!");
}

void ContentComponent::loadFile()
{
    const auto file = dialogs().chooseFileToOpen ("Load Mapping", "*.velmo");
    // An empty File means the chooser was cancelled.
    if (file == juce::File())
        return;

    // A failed load leaves the store as it was, so there is nothing to refresh.
    juce::String unknownMode;
    auto result = juce::Result::ok();
    // When the file names an unknown mode, that name comes back through unknownMode.
    store().edit ([&] { result = store().openFile (file, &unknownMode); });
    if (result.failed())
    {
        dialogs().showMessageAsync (juce::MessageBoxIconType::WarningIcon, "Load Mapping", result.getErrorMessage());
        return;
    }

    // Everything is re-read from the store, which now holds the loaded state.
    showStoreState();

    // unknownMode is empty for a known mode. Otherwise the file is still loaded, and the message
    // names the mode it was loaded under.
    if (unknownMode.isNotEmpty())
        dialogs().showMessageAsync (juce::MessageBoxIconType::InfoIcon, "Load Mapping",
                                    "This file names no known control mode (\"" + unknownMode + "\"); it was loaded as "
                                        + store().getCurrentCtMode().getName() + ".");
}

void ContentComponent::saveFile()
{
    const auto file = dialogs().chooseFileToSave ("Save Mapping", "*.velmo");
    if (file == juce::File())
        return;

    const auto result = store().saveCurrentMapping (file);
    if (result.failed())
        dialogs().showMessageAsync (juce::MessageBoxIconType::WarningIcon, "Save Mapping", result.getErrorMessage());
    // The mark is refreshed after success and failure alike, since the store decides whether any
    // edits remain unsaved.
    refreshUnsavedMark();
}

// ---- Undo and the unsaved mark ----

void ContentComponent::undo()
{
    // Nothing is redrawn when there was nothing to undo.
    if (store().undo())
        showStoreState();
}

void ContentComponent::redo()
{
    if (store().redo())
        showStoreState();
}

void ContentComponent::showStoreState()
{
    // Mode and model are shown without notification, so showing them writes nothing back to the
    // store.
    modeSelector.setSelectedItemIndex (store().getCurrentCtMode().getType(), juce::dontSendNotification);
    showModelOf (store().getPID());
    stabilizeControls();
    refreshUnsavedMark();
}

void ContentComponent::refreshUnsavedMark()
{
    // Any pending asynchronous update is cancelled, because the mark is computed here directly.
    // The callback runs only when the state flips, so several edits of a map that is already
    // unsaved notify once.
    cancelPendingUpdate();
    const bool unsaved = store().hasUnsavedEdits();
    if (unsaved == unsavedEditsShown)
        return;
    unsavedEditsShown = unsaved;
    if (onUnsavedEditsChanged)
        onUnsavedEditsChanged (unsaved);
}

void ContentComponent::doFirmwareUpgrade()
{
    qavlo::FirmwareUpgrade::runWizardDialogModal (store().getPID(), this, true, true);
    // The keyboard's ports went and came back with the upgrade; the old input hears nothing.
    updateListening (true);
}

CommandButton* ContentComponent::getCommandButton (const juce::String& text)
{
    // Finds a button by its text; the first match wins, and an unknown text gives nullptr.
    for (auto* button : { &saveButton, &loadButton, &sendButton, &upgradeButton, &connectButton, &monitorButton, &learnButton, &verifyButton })
        if (button->getButtonText() == text)
            return button;
    return nullptr;
}

// ---- Listening to the keyboard: monitor and learn ----

void ContentComponent::showMonitor()
{
    if (monitorWindow == nullptr)
    {
        // Made on first use and kept. Closing it re-evaluates whether anything still listens.
        monitorWindow = std::make_unique<ToolWindow> (MonitorView::title, monitorView, juce::Point<int> (360, 100));
        monitorWindow->onClose = [this] { updateListening(); };
    }
    monitorWindow->open (this);
    updateListening();
}

void ContentComponent::startVerify()
{
    if (verifyWindow == nullptr)
    {
        verifyWindow = std::make_unique<ToolWindow> (VerifyView::title, verifyView, juce::Point<int> (360, 200));
        verifyWindow->onClose = [this] { updateListening(); };
    }
    // Verify restarts from the current map's summary on each call, even when its window is already
    // open.
    verifyView.start (summariseControls (store().getCurrentMap()));
    verifyWindow->open (this);
    updateListening();
}

void ContentComponent::setLearning (bool on)
{
    learnButton.setToggleState (on, juce::dontSendNotification);
    updateListening();
}

void ContentComponent::setListeningStatus (const juce::String& text)
{
    listeningStatus.setText (text, juce::dontSendNotification);
}

void ContentComponent::updateListening (bool reopen)
{
    // The learn state is reported only when it differs from the last report.
    if (reportSelections && isLearning() != learningReported)
    {
        learningReported = isLearning();
        std::fprintf (stderr, "Tessel Velmo: learn %s\n", learningReported ? "on" : "off");
    }
    const bool monitorShown = monitorWindow != nullptr && monitorWindow->isOpen();
    const bool verifying = verifyWindow != nullptr && verifyWindow->isOpen();
    // With learn, the monitor and verify all inactive, the input closes, the lights and status
    // clear, and keyboardGone is forgotten.
    if (! isLearning() && ! monitorShown && ! verifying)
    {
        keyboard.stop();
        keyboardGone = false;
        lights.light ({});
        setListeningStatus ({});
        return;
    }

    findDeviceIfNone();
    // A port that vanished while in use is closed and marked as gone, so the status can say when
    // it comes back.
    if (keyboard.isListening() && keyboard.isPortGone())
    {
        keyboard.stop();
        keyboardGone = true;
    }
    // The input is opened again on request, when it is closed, or when another keyboard has been
    // chosen since.
    if (reopen || ! keyboard.isListening() || keyboard.getPortName() != g_lastSelectedDevice)
        keyboard.listenTo (g_lastSelectedDevice);

    juce::String status;
    if (keyboard.isListening())
    {
        // A keyboard that was gone and now listens again is announced as connected once. Clearing
        // the flag makes the next pass say only that it is listening.
        status = (keyboardGone ? g_lastSelectedDevice + ": connected. " : juce::String()) + "Listening to " + g_lastSelectedDevice + ".";
        keyboardGone = false;
    }
    else if (keyboardGone && keyboard.getPortName() == g_lastSelectedDevice)
        status = g_lastSelectedDevice + ": disconnected. Listening again when it comes back.";
    else if (g_lastSelectedDevice.isEmpty())
        status = "No keyboard to listen to: connect one, then choose it with Connect.";
    else
        status = "No MIDI input named \"" + g_lastSelectedDevice + "\": choose the keyboard with Connect.";

    // Both tool views get the same status, whether they are open or not.
    monitorView.setPortStatus (status);
    verifyView.setPortStatus (status);
    if (isLearning())
    {
        // What learn last found stays said until learn finds something else.
        if (! keyboard.isListening())
            setListeningStatus (status);
        else if (! getListeningStatus().startsWith ("Learn: "))
            setListeningStatus ("Learn is on: touch a control on the keyboard to select it.");
    }
    else
        setListeningStatus (keyboard.isListening() ? juce::String() : status);
}

void ContentComponent::devicesChanged()
{
    // With no keyboard chosen, one that appears is taken, with its model, as at start.
    const bool noneChosen = g_lastSelectedDevice.isEmpty();
    findDeviceIfNone();
    // A keyboard just found counts as not yet listed, so the check below announces it as
    // connected.
    if (noneChosen && g_lastSelectedDevice.isNotEmpty())
        chosenListed = false;

    const bool listening = isLearning() || (monitorWindow != nullptr && monitorWindow->isOpen())
                        || (verifyWindow != nullptr && verifyWindow->isOpen());
    if (listening)
    {
        updateListening();
        return;
    }

    // Nothing listens: the line under the surface says that the chosen keyboard went or came.
    const bool listed = g_lastSelectedDevice.isNotEmpty()
                     && midiports::findOutput (midiports::backend(), g_lastSelectedDevice).isNotEmpty();
    // The line changes only when the chosen keyboard's listed state flips, so repeated device
    // notifications add nothing.
    if (g_lastSelectedDevice.isNotEmpty() && listed != chosenListed)
        setListeningStatus (g_lastSelectedDevice + (listed ? ": connected." : ": disconnected."));
    chosenListed = listed;
}

void ContentComponent::keyboardMessage (const juce::MidiMessage& message)
{
    // One lookup serves the monitor line, the lights, verify and learn.
    const auto controls = controlsSending (store().getCurrentMap(), message);
    juce::Array<int> senders;
    for (auto& control : controls)
        senders.add (control.cid);
    const auto description = describeMessage (message);

    monitorView.addLine (MonitorView::lineFor (message, description, captionsOf (controls)));
    lights.light (senders);
    if (verifyWindow != nullptr && verifyWindow->isOpen())
        verifyView.receive (message);

    // Clock, sensing and System Exclusive come from no control; they must not undo what a touch selected.
    if (isLearning() && message.getChannel() > 0)
        learnFrom (message, controls);
}

void ContentComponent::learnFrom (const juce::MidiMessage& message, const std::vector<ControlSummary>& senders)
{
    // Where it goes, without the value: a press and its release say the same.
    const auto address = describeAddress (message);
    // A message that no control sends leaves the selection as it was and says so.
    if (senders.empty())
    {
        setListeningStatus ("Learn: no control sends " + address + " under this map.");
        return;
    }

    const auto& first = senders.front();
    // The first sender is selected, and it takes focus only when the program is in front.
    if (auto* view = surface.getView (first.cid))
        selectControl (*view, juce::Process::isForegroundProcess());
    if (senders.size() == 1)
    {
        setListeningStatus ("Learn: " + first.caption + " sends " + address + ".");
        return;
    }
    juce::StringArray captions;
    for (auto& control : senders)
        captions.add (control.caption);
    // With two senders, captioned A and B, the line reads "Learn: 2 controls send ..." followed by
    // "(A, B); selected the first, A."
    setListeningStatus ("Learn: " + juce::String ((int) senders.size()) + " controls send " + address + " ("
                        + captions.joinIntoString (", ") + "); selected the first, " + first.caption + ".");
}
