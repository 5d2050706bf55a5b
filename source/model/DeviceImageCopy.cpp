/*
 * Snapshots the device-image globals into one value, compares snapshots, and writes a snapshot
 * back over the globals. now lists them in member declaration order, which the brace
 * initialisation needs.
 */
#include "DeviceImageCopy.h"

DeviceImageCopy DeviceImageCopy::now() { return { ::piano, ::suExPiMo, ::ud, ::nd, ::cb, ::preSend }; }

void DeviceImageCopy::install() const
{
    ::piano = piano;
    ::suExPiMo = pedals;
    ::ud = ud;
    ::nd = nd;
    ::cb = cb;
    ::preSend = header;
}

bool DeviceImageCopy::operator== (const DeviceImageCopy& other) const
{
    return piano == other.piano && pedals == other.pedals && ud == other.ud && nd == other.nd && cb == other.cb
           && header == other.header;
}
