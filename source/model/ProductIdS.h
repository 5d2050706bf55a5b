#pragma once

namespace qavlo
{
// The editor's spelling of the product ids; values are exchanged with the catalogue's
// Product::PID as plain integers, so any id fits.
enum PID_S : int
{
    pidS_Default = 101,
    pidS_None = 2000
};
} // namespace qavlo
