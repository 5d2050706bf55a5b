// Product lookup from a port name, with the name as the MIDI system might give any bytes.
#include "Utf8Text.h"
#include "qavlo_Product.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto name = utf8text::toString (reinterpret_cast<const char*> (data), size);
    const auto product = qavlo::Product::pidFromDeviceName (name);
    // Every product the lookup gives is one of the catalogue's, with a name of its own.
    if (product.isValid() && qavlo::Product::getName (product) == "Unknown")
        std::abort();
    return 0;
}
