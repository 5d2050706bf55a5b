/*
 * Hashes a byte range with JUCE's SHA256 and returns the digest as hex text.
 */
#include "Sha256.h"

#include <juce_cryptography/juce_cryptography.h>

namespace sim
{
std::string sha256Hex (const std::uint8_t* data, std::size_t length)
{
    return juce::SHA256 (data, length).toHexString().toStdString();
}
} // namespace sim
