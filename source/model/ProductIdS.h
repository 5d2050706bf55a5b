#pragma once

#include "qavlo_Product.h"

namespace qavlo
{
// The editor's spelling of the product ids; values are exchanged with the catalogue's
// Product::PID as plain integers, so any id fits.
enum PID_S : int
{
    pidS_Default = Product::tessel3,
    pidS_None = Product::unknown,

    // The base keyboards the editor supports.
    pidS_Tessel3 = Product::tessel3,
    pidS_Tessel4 = Product::tessel4,
    pidS_Tessel5 = Product::tessel5,
    pidS_Tessel6 = Product::tessel6,
    pidS_Tessel8 = Product::tessel8
};
} // namespace qavlo
