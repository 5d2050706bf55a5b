#include "ContentComponent.h"
#include "AboutBoxes.h"
#include "Artwork.h"
#include "BinaryData.h"
#include "DeviceSelectComponent.h"
#include "DeviceSelectHelper.h"
#include "Dialogs.h"
#include "ProductRange.h"
#include "qavlo_FirmwareUpgrade.h"
#include "qavlo_Product.h"
#include "tsl.h"

namespace
{
// The model selector's items: fixed-width fields, as the keyboard models are listed.
const char* const arrSerie[5] = { "Tessel 3         ", "Tessel 4         ", "Tessel 5         ",
                                  "Tessel 6         ", "Tessel 8         " };

Vantry& store()
{
    return *Vantry::getInstance();
}

juce::Image resourceImage (const char* data, int size)
{
    return artworkImage (data, size);
}

// Letter keys arrive as capitals on some systems and as typed on others.
bool isLetterKey (const juce::KeyPress& key, char capital)
{
    return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == (juce::juce_wchar) capital;
}

// Ctrl (Cmd on macOS) with Z undoes; with Shift and Z, or with Y, redoes.
bool isUndoKey (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    return m.isCommandDown() && ! m.isShiftDown() && ! m.isAltDown() && isLetterKey (key, 'Z');
}

bool isRedoKey (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    return m.isCommandDown() && ! m.isAltDown() && ((m.isShiftDown() && isLetterKey (key, 'Z')) || (! m.isShiftDown() && isLetterKey (key, 'Y')));
}

const char* const lastRunNotRestored = "The maps of the last run could not be restored; the editor starts with the factory maps.";
} // namespace

ContentComponent::ContentComponent()
{
    makerLogo = resourceImage (BinaryData::QavloLogo_png, BinaryData::QavloLogo_pngSize);
    productLogo = resourceImage (BinaryData::prod_png, BinaryData::prod_pngSize);
    keyboardPictures = { resourceImage (BinaryData::kbd3_png, BinaryData::kbd3_pngSize),
                         resourceImage (BinaryData::kbd4_png, BinaryData::kbd4_pngSize),
                         resourceImage (BinaryData::kbd5_png, BinaryData::kbd5_pngSize),
                         resourceImage (BinaryData::kbd6_png, BinaryData::kbd6_pngSize),
                         resourceImage (BinaryData::kbd8_png, BinaryData::kbd8_pngSize) };

    // The surface goes first, so every later child lies in front of it.
    addAndMakeVisible (surface);

    addAndMakeVisible (modelSelector);
    modelSelector.addListener (this);
    for (int i = 0; i < 5; ++i)
        modelSelector.addItem (arrSerie[i], i + 1);

    findDeviceIfNone();
    showModelOf (store().getPID());

    modeLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    modeLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (modeLabel);
    addAndMakeVisible (modeSelector);
    modeSelector.addListener (this);
    attributes.addTo (*this, *this);

    for (auto* button : { &saveButton, &loadButton, &sendButton, &upgradeButton, &connectButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }
    for (auto* child : surface.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->addListener (this);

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
    maps.removeListener (this);
    cancelPendingUpdate();
}

// ---- Layout and painting ----

void ContentComponent::resized()
{
    updLayoutOfComboBoxes();
    updLayoutOfCommandBtns();
    surface.setBounds (0, prodLogoArea().getBottom(), getWidth(), getHeight());
}

void ContentComponent::updLayoutOfComboBoxes()
{
    const int h = getHeight();
    modelSelector.setBounds (getWidth() - 176, 16, 150, 22);

    modeSelector.setBounds (45, h - 85, 200, 22);
    modeLabel.setBounds (45, h - 105, 200, 22);
    attributes.layOut (h);
}

void ContentComponent::updLayoutOfCommandBtns()
{
    const int y = getHeight() - 43;
    const int w = 94;
    upgradeButton.setBounds (65, y, w, 23);
    connectButton.setBounds (w + 343, y, w, 23);
    sendButton.setBounds (w + 449, y, w, 23);
    loadButton.setBounds (w + 555, y, w, 23);
    saveButton.setBounds (w + 661, y, w, 23);
}

juce::Rectangle<int> ContentComponent::qavloLogoArea() const
{
    return { 34, 10, makerLogo.getWidth() / 2, makerLogo.getHeight() / 2 };
}

juce::Rectangle<int> ContentComponent::prodLogoArea() const
{
    return { 465 - productLogo.getWidth() / 2, 8, productLogo.getWidth(), productLogo.getHeight() };
}

void ContentComponent::paintLogos (juce::Graphics& g)
{
    g.drawImage (makerLogo, qavloLogoArea().toFloat());
    g.drawImage (productLogo, prodLogoArea().toFloat());
}

void ContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffeeeeee));

    const juce::Rectangle<float> panel (26.0f, 50.0f, (float) getWidth() - 52.0f, 286.0f);
    g.setColour (juce::Colour (0xffc8c8c8));
    g.fillRoundedRectangle (panel, 15.0f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.drawRoundedRectangle (panel, 15.0f, 2.0f);

    // The keyboard area: a rectangle with its top-left corner cut away for the button group.
    const float x0 = 138.0f, y0 = 88.0f, width = 809.0f, height = 242.0f, cutW = 104.0f, cutH = 131.0f;
    juce::Path outline;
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
    repaint();
}

void ContentComponent::mouseExit (const juce::MouseEvent&)
{
    hoverOverMakerLogo = false;
    repaint();
}

void ContentComponent::mouseDown (const juce::MouseEvent& e)
{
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
    return juce::Component::keyPressed (key);
}

void ContentComponent::showAboutDlg() const
{
    aboutBoxes.open();
}

// ---- Selection, model and mode ----

MappableButton* ContentComponent::findSelectedControl() const
{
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
    surface.setButtonTypes();
    if (auto* view = findSelectedControl())
        updAttrBoxesWith (*view);
}

void ContentComponent::updPianoImg (int index)
{
    if (juce::isPositiveAndBelow (index, (int) keyboardPictures.size()))
        surface.getKeyboardPicture().setImage (keyboardPictures[(size_t) index]);
}

void ContentComponent::showModelOf (int pid)
{
    const int index = pid_conv2_isel (pid);
    updPianoImg (index);
    modelSelector.setSelectedItemIndex (index, juce::dontSendNotification);
}

void ContentComponent::adoptModelOfDevice (const juce::String& deviceName)
{
    const int pid = qavlo::Product::pidFromDeviceName (deviceName);
    if (isPidInRange (pid))
    {
        store().setPID ((qavlo::PID_S) pid);
        showModelOf (pid);
    }
}

void ContentComponent::findDeviceIfNone()
{
    if (g_lastSelectedDevice.isEmpty())
    {
        g_lastSelectedDevice = getFirstDevnamByPidRange();
        adoptModelOfDevice (g_lastSelectedDevice);
    }
}

void ContentComponent::buttonClicked (juce::Button* button)
{
    if (auto* view = dynamic_cast<MappableButton*> (button))
    {
        clearToggleStates();
        view->setToggleState (true, juce::dontSendNotification);
        view->grabKeyboardFocus();
        updAttrBoxesWith (*view);
    }
    else if (button == &connectButton)   connect();
    else if (button == &sendButton)      sendData();
    else if (button == &loadButton)      loadFile();
    else if (button == &saveButton)      saveFile();
    else if (button == &upgradeButton)   doFirmwareUpgrade();
}

void ContentComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &modelSelector)
    {
        const int index = modelSelector.getSelectedId() - 1;
        updPianoImg (index);
        store().setPID ((qavlo::PID_S) (index < 4 ? index + 101 : 125));
    }
    else if (box == &modeSelector)
    {
        store().setCtMode (modeSelector.getSelectedMode());
        stabilizeControls();
    }
    else if (attributes.isAttributeSelector (box))
    {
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
    if (g_lastSelectedDevice.isEmpty())
        g_lastSelectedDevice = getFirstDevnamByPidRange();

    auto chooser = std::make_unique<DeviceSelectComponent>();
    juce::DialogWindow::LaunchOptions options;
    setUpDeviceSelectDialog (options, *chooser, this);
    if (dialogs().runModal (options) > 0)
        store().setCurrentOutputDevice (chooser->getLastSelectedDevice());

    adoptModelOfDevice (g_lastSelectedDevice);
}

void ContentComponent::sendData()
{
    findDeviceIfNone();
    store().setCurrentOutputDevice (g_lastSelectedDevice);

    const auto result = store().sendCurrentMapping();
    if (result.failed())
        dialogs().showMessageAsync (juce::MessageBoxIconType::WarningIcon, "Send Mapping", result.getErrorMessage());
    else
        dialogs().showMessageAsync (juce::MessageBoxIconType::InfoIcon, "Send Mapping", "Done!");
}

void ContentComponent::loadFile()
{
    const auto file = dialogs().chooseFileToOpen ("Load Mapping", "*.velmo");
    if (file == juce::File())
        return;

    // A failed load leaves the store as it was, so there is nothing to refresh.
    juce::String unknownMode;
    auto result = juce::Result::ok();
    store().edit ([&] { result = store().openFile (file, &unknownMode); });
    if (result.failed())
    {
        dialogs().showMessageAsync (juce::MessageBoxIconType::WarningIcon, "Load Mapping", result.getErrorMessage());
        return;
    }

    showStoreState();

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
    refreshUnsavedMark();
}

// ---- Undo and the unsaved mark ----

void ContentComponent::undo()
{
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
    modeSelector.setSelectedItemIndex (store().getCurrentCtMode().getType(), juce::dontSendNotification);
    showModelOf (store().getPID());
    stabilizeControls();
    refreshUnsavedMark();
}

void ContentComponent::refreshUnsavedMark()
{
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
}

CommandButton* ContentComponent::getCommandButton (const juce::String& text)
{
    for (auto* button : { &saveButton, &loadButton, &sendButton, &upgradeButton, &connectButton })
        if (button->getButtonText() == text)
            return button;
    return nullptr;
}
