/*
 * Fills the chooser from DeviceSelectHelper's names and refreshes it whenever ports change. The
 * global g_lastSelectedDevice carries the choice from one opening to the next. Only Connect writes
 * it, and the dialog ends with 1 only for a valid name.
 */
#include "DeviceSelectComponent.h"

#include "DeviceSelectHelper.h"

DeviceSelectComponent::DeviceSelectComponent() : juce::Component ("DeviceSelectComponent")
{
    addAndMakeVisible (connectButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (deviceList);

    // Item ids start at 1, since 0 means no item in a ComboBox.
    deviceList.addItemList (DeviceSelectHelper::getDeviceNames(), 1);
    lastSelectedDevice = g_lastSelectedDevice;
    // An unknown or empty remembered name selects index 0, the first device.
    deviceList.setSelectedItemIndex (getIndexByDeviceName (g_lastSelectedDevice), juce::dontSendNotification);

    cancelButton.addListener (this);
    connectButton.addListener (this);
    deviceList.addListener (this);
    setSize (300, 200);
}

DeviceSelectComponent::~DeviceSelectComponent()
{
    deviceList.removeListener (this);
    connectButton.removeListener (this);
    cancelButton.removeListener (this);
}

void DeviceSelectComponent::refreshList()
{
    const auto names = DeviceSelectHelper::getDeviceNames();
    juce::StringArray shown;
    for (int i = 0; i < deviceList.getNumItems(); ++i)
        shown.add (deviceList.getItemText (i));
    // An unchanged list returns here, so a refresh never disturbs the user's current pick.
    if (names == shown)
        return;

    // The name shown stays if it is still there; else the one remembered, as on opening.
    const auto current = deviceList.getText();
    // The shown text was read before this clear, which empties it.
    deviceList.clear (juce::dontSendNotification);
    deviceList.addItemList (names, 1);
    // Example: with A and B listed and B shown, unplugging B selects the remembered name, or index
    // 0 if that is gone too.
    const int index = names.contains (current) ? getIndexByDeviceName (current) : getIndexByDeviceName (g_lastSelectedDevice);
    deviceList.setSelectedItemIndex (index, juce::dontSendNotification);
}

int DeviceSelectComponent::getIndexByDeviceName (const juce::String& name) const
{
    for (int i = 0; i < deviceList.getNumItems(); ++i)
        if (deviceList.getItemText (i) == name)
            return i;
    return 0;
}

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    // Null when the chooser is not inside a DialogWindow; then no button closes anything.
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (button == &cancelButton)
    {
        // Cancel closes through the close-button path, never with result 1.
        if (dialog != nullptr)
            dialog->closeButtonPressed();
    }
    else if (button == &connectButton)
    {
        // Remembered even when not acceptable, so that an empty list forgets the old choice.
        lastSelectedDevice = deviceList.getText();
        g_lastSelectedDevice = lastSelectedDevice;

        // An invalid name leaves the dialog open for another pick or Cancel.
        if (DeviceSelectHelper::validDeviceName (lastSelectedDevice) && dialog != nullptr)
            dialog->exitModalState (1);
    }
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox*)
{
    // A choice counts only when Connect is pressed.
}

void DeviceSelectComponent::resized()
{
    deviceList.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);

    // A 30-pixel strip at the bottom, moved 10 left and up; Cancel takes its right 100 pixels,
    // Connect the 100 before them.
    auto strip = getLocalBounds().removeFromBottom (30).translated (-10, -10);
    cancelButton.setBounds (strip.removeFromRight (100));
    connectButton.setBounds (strip.removeFromRight (100));
}

void DeviceSelectComponent::paint (juce::Graphics&) {}

void setUpDeviceSelectDialog (juce::DialogWindow::LaunchOptions& options, DeviceSelectComponent& chooser,
                              juce::Component* centreAround)
{
    // Non-owned, so the dialog never deletes the chooser; the caller does.
    options.content.setNonOwned (&chooser);
    options.dialogTitle = "Select your device";
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
}
