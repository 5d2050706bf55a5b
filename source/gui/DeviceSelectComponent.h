#pragma once

#include "DeviceListFollower.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small modal chooser of the MIDI output that leads to the keyboard. It lists the
// outputs that look like the maker's devices, opens on the one chosen last, and ends its
// dialog with result 1 only when Connect is pressed on an acceptable name. The list follows
// the outputs that come and go while it is open, keeping the name shown where it can.
class DeviceSelectComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ComboBox::Listener
{
public:
    DeviceSelectComponent();
    ~DeviceSelectComponent() override;

    // The name confirmed with Connect; until then the name remembered when the chooser opened.
    const juce::String& getLastSelectedDevice() const { return lastSelectedDevice; }
    // The index of the first item whose text is exactly the name; 0 when there is none.
    int getIndexByDeviceName (const juce::String& name) const;

    juce::ComboBox& getDeviceList() { return deviceList; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    juce::TextButton& getConnectButton() { return connectButton; }

    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void resized() override;
    void paint (juce::Graphics&) override;

private:
    void refreshList();

    juce::String lastSelectedDevice;
    juce::ComboBox deviceList;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton connectButton { "Connect" };
    DeviceListFollower devices { [this] { refreshList(); } }; // last: it stops first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};

// Sets up how the chooser is shown: titled "Select your device", centred around the given
// component, closed by Escape, native title bar, fixed size. The content stays the caller's,
// who runs the options modally (see Dialogs::runModal) and deletes the chooser afterwards.
void setUpDeviceSelectDialog (juce::DialogWindow::LaunchOptions& options, DeviceSelectComponent& chooser,
                              juce::Component* centreAround);
