/*
 * Builds the per-platform help text for refreshing a device's shown MIDI name, and starts the
 * platform's own tool where there is one. On macOS it launches Audio MIDI Setup through a shell
 * command and returns fixed steps. On Windows it tries to open Device Manager, and the wording of
 * step 2 follows whether that worked. Otherwise it runs `aconnect -l` and appends what the system
 * lists. The Linux and Windows builders take their inputs as arguments, so their text can be made
 * without running anything.
 */
#include "qavlo_UpdateDeviceName.h"

#include <cstdlib>

namespace qavlo
{
namespace
{
juce::String macUpdateDeviceNameHelp()
{
    const auto os = juce::SystemStats::getOperatingSystemType();
    // The OS type enum grows with the version, so 10.15 and later get the path under
    // /System/Applications and older systems get the one under /Applications.
    const char* command = os >= juce::SystemStats::MacOSX_10_15
                            ? "open /System/Applications/Utilities/Audio\\ MIDI\\ Setup.app"
                            : "open /Applications/Utilities/Audio\\ MIDI\\ Setup.app";
    // The exit status is dropped: the help text is returned even when the app could not be
    // launched.
    [[maybe_unused]] const int ignored = std::system (command);
    return "After \"Audio MIDI Setup\" opened.\n\n1. Check \"Show MIDI Studio\" \non \"Window\" pull-down menu, \nat "
           "the top task-bar.\n\n2. Drag the sroll-bar to find out your device\nand click to select it.\nThen turn off "
           "your device.\n\n3. Click \"Remove Device\" (or press Backspace).\n\nThen turn on your device again. \nThe "
           "displaying name of your device \nwill be updated!";
}

// What ALSA's sequencer lists now; empty when aconnect (alsa-utils) is not there.
juce::String alsaPortListing()
{
    juce::ChildProcess aconnect;
    // When aconnect cannot be launched, the empty result makes linuxUpdateDeviceNameHelp print the
    // package hint instead of a listing.
    if (! aconnect.start (juce::StringArray { "aconnect", "-l" }, juce::ChildProcess::wantStdOut))
        return {};
    // The output is trimmed, so a run that prints only whitespace also counts as empty.
    return aconnect.readAllProcessOutput().trim();
}
} // namespace

juce::String linuxUpdateDeviceNameHelp (const juce::String& portListing)
{
    juce::String text ("To update the displaying name of your device:\n\n"
                       "1. Turn off your device (or unplug its USB cable).\n\n"
                       "2. Wait five seconds, then turn it on again.\n"
                       "Linux reads the name from the device each time it is connected.\n\n"
                       "3. Click \"Connect\": the list shows the new name.\n\n");
    // An empty listing, whether aconnect is missing or printed nothing, gives the hint naming the
    // alsa-utils package.
    if (portListing.isEmpty())
        return text + "(\"aconnect -l\" from the alsa-utils package lists the MIDI ports the system knows.)";
    return text + "The MIDI ports the system knows now (aconnect -l):\n\n" + portListing;
}

juce::String windowsUpdateDeviceNameHelp (bool deviceManagerOpened)
{
    return juce::String ("To update the displaying name of your device:\n\n"
                         "1. Turn off your device (or unplug its USB cable).\n\n"
                         "2. ")
         + (deviceManagerOpened ? "In \"Device Manager\", which has opened, "
                                : "Open \"Device Manager\" (right-click the Start button), then ")
         + "choose \"Show hidden devices\" on the \"View\" menu,\n"
           "open \"Sound, video and game controllers\",\n"
           "right-click your device and choose \"Uninstall device\".\n"
           "Windows keeps the name it first saw until then\n(uninstalling needs an administrator).\n\n"
           "3. Turn on your device again: Windows sets it up afresh\nand reads its name from it.\n\n"
           "4. Click \"Connect\": the list shows the new name.";
}

juce::String runUpdateDeviceNameHelp()
{
    const auto os = juce::SystemStats::getOperatingSystemType();
    // The OS type values are bit flags, so masking with MacOSX matches every macOS version, and
    // likewise Windows below.
    if ((os & juce::SystemStats::MacOSX) != 0)
        return macUpdateDeviceNameHelp();
    if ((os & juce::SystemStats::Windows) != 0)
        return windowsUpdateDeviceNameHelp (juce::Process::openDocument ("devmgmt.msc", {}));
    // Every other system is given the ALSA port listing path.
    return linuxUpdateDeviceNameHelp (alsaPortListing());
}
} // namespace qavlo
