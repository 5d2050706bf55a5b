// The simulated unit's decoder of upload packets (upgrade mode), fed whatever a port could
// deliver, with every fault it can show chosen by the first bytes.
#include "FuzzMidi.h"
#include "UpgradeFirmware.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    sim::UpgradeFaults faults;
    faults.silentConnect = (data[0] & 1) != 0;
    faults.silentErase = (data[0] & 2) != 0;
    faults.silentReset = (data[0] & 4) != 0;
    faults.resetVelocity127 = (data[0] & 8) != 0;
    faults.silentBlock = (data[1] & 0x0F) - 1;
    faults.corruptBlock = (data[1] >> 4) - 1;
    faults.vanishAtBlock = (data[2] & 0x0F) - 1;

    sim::UpgradeFirmware firmware (faults);
    for (const auto& m : midiMessagesFrom (data + 3, size - 3))
    {
        const auto outcome = firmware.receive (m);
        if (outcome.event == sim::UpgradeFirmware::Event::badPacket && outcome.reason.isEmpty())
            std::abort();
        if (outcome.event == sim::UpgradeFirmware::Event::reset)
            firmware.flashedLine();
        if (firmware.flashedImage().size() % 512 != 0)
            std::abort();
    }
    return 0;
}
