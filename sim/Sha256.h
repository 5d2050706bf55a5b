#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// SHA-256, so that a simulated unit can print a digest of what it flashed that anyone can
// compare with sha256sum.
namespace sim
{
// Lower-case hex, as sha256sum prints it.
std::string sha256Hex (const std::uint8_t* data, std::size_t length);
} // namespace sim
