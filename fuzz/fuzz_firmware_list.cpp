// The firmware server's list document read from any bytes, and filtered for a product.
#include "qavlo_FirmwareList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the product: the filter compares its id with each entry's text.
    const int pid = data[0] < 0xF0 ? data[0] : 2000;
    const juce::MemoryBlock document (data + 1, size - 1);
    juce::ValueTree list ("firmwares");
    const auto result = qavlo::readFirmwareList (document, pid, list);
    // Success leaves the product's entries, a failure none.
    if (result.wasOk() != (list.getNumChildren() > 0))
        std::abort();
    return 0;
}
