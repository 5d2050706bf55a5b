/*
 * Recognises the base keyboard ids, maps each to a model index, and picks the first output name
 * whose id falls in that set.
 */
#include "ProductRange.h"

#include "DeviceSelectHelper.h"
#include "qavlo_Product.h"

using qavlo::Product;

bool isPidInRange (int pid)
{
    return (pid >= Product::tessel3 && pid <= Product::tessel6) || pid == Product::tessel8;
}

int pid_conv2_isel (int pid)
{
    switch (pid)
    {
        case Product::tessel3: return 0;
        case Product::tessel4: return 1;
        case Product::tessel5: return 2;
        case Product::tessel6: return 3;
        case Product::tessel8: return 4;
        // Unknown ids share index 0 with tessel3.
        default: return 0;
    }
}

juce::String getFirstDevnamByPidRange()
{
    for (auto& name : DeviceSelectHelper::getDeviceNames())
        if (isPidInRange (Product::pidFromDeviceName (name)))
            return name;
    return {};
}
