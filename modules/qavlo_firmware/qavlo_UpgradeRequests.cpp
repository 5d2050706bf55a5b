/*
 * Builds the two upgrade-request SysEx messages from fixed byte templates, writing in the family
 * id that pid2Upgpid gives for pid.
 */
#include "qavlo_UpgradeRequests.h"

#include "qavlo_Product.h"

#include <array>

namespace qavlo
{
namespace
{
// The stored templates hold family id 94 (00 5E); it is always overwritten.
constexpr std::array<std::uint8_t, 9> firmwareUpgradeRequest { 0xF0, 0x1D, 0x03, 0x00, 0x5E, 0x00, 0x7F, 0x7F, 0xF7 };
constexpr std::array<std::uint8_t, 8> firmwareUpgradeRequest8 { 0xF0, 0x1D, 0x03, 0x00, 0x5E, 0x55, 0x7F, 0xF7 };

template <size_t n>
juce::MidiMessage withFamilyId (std::array<std::uint8_t, n> bytes, int pid)
{
    // The family id is split into two 7-bit bytes: for example, 200 gives hi 200 >> 7 = 1 and lo
    // 200 & 0x7F = 72.
    const int family = pid2Upgpid (pid);
    bytes[3] = (std::uint8_t) ((family >> 7) & 0x7F);
    bytes[4] = (std::uint8_t) (family & 0x7F);
    // The array is taken by value, so the constexpr templates are never changed; the message's
    // timestamp is 0.
    return juce::MidiMessage (bytes.data(), (int) n, 0.0);
}
} // namespace

juce::MidiMessage makeFirmwareUpgradeRequest (int pid)
{
    return withFamilyId (firmwareUpgradeRequest, pid);
}

juce::MidiMessage makeFirmwareUpgradeRequestX (int pid, int length)
{
    // Any length other than 8 falls back to the 9-byte form.
    return length == 8 ? withFamilyId (firmwareUpgradeRequest8, pid) : makeFirmwareUpgradeRequest (pid);
}
} // namespace qavlo
