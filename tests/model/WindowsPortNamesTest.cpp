#include "qavlo_DeviceHelpers.h"
#include "qavlo_Product.h"

#include <gtest/gtest.h>

using qavlo::Product;

// Windows' MIDI service names a USB port after the device's product string, cut to 31
// characters; a second device of the same name gets a "2- " in front, and a device's second
// and later ports are "MIDIIN2 (...)" and "MIDIOUT2 (...)". A unit must be told by such names as
// well as by ALSA's.
namespace
{
struct WindowsName
{
    const char* portName;
    int pid;              // 2000: no product
    bool generalPort;     // listed among the ports to send to
    bool upgradeModePort; // taken as a unit in firmware upgrade mode
};

const WindowsName windowsNames[] = {
    { "Tes-Sel 4", 102, true, false },
    { "2- Tes-Sel 4", 102, true, false },
    { "MIDIIN2 (Tes-Sel 4)", 102, true, false },
    { "MIDIOUT2 (Tes-Sel 4)", 102, true, false },
    { "QAVLO TES_SEL 8 MIDI", 125, true, false },
    { "3- QAVLO TES_SEL 8 MIDI", 125, true, false },
    { "MIDIOUT2 (QAVLO TES_SEL 8 MIDI)", 125, true, false },   // 31 characters: not cut
    { "2- Tessel 3X", 147, true, false },
    { "MIDIIN3 (Tessel 5 Nano)", 143, true, false },
    { "Qavlo firmware upgrade", 2000, true, true },
    { "2- Qavlo firmware upgrade", 2000, true, true },
    { "MIDIIN2 (Qavlo firmware upgrade", 2000, true, true },   // cut at 31 characters
    { "Microsoft GS Wavetable Synth", 2000, false, false },  // Windows' own synthesiser
    { "USB MIDI Interface", 2000, true, false },
};
} // namespace

TEST (WindowsPortNames, TellTheUnitAndItsMode)
{
    for (const auto& name : windowsNames)
    {
        SCOPED_TRACE (name.portName);
        EXPECT_LE (juce::String (name.portName).length(), 31);
        EXPECT_EQ ((int) Product::pidFromDeviceName (name.portName), name.pid);
        EXPECT_EQ (qavlo::DeviceHelpers::validDeviceName (name.portName, true, true), name.generalPort);
        EXPECT_EQ (qavlo::DeviceHelpers::validDeviceName (name.portName, false, true), name.upgradeModePort);
        // Ports to send a mapping to leave units in upgrade mode out.
        EXPECT_EQ (qavlo::DeviceHelpers::validDeviceName (name.portName, true, false), name.generalPort && ! name.upgradeModePort);
    }
}
