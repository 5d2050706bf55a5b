#pragma once

// The maker, as its programs name it to the user.
namespace qavlo
{
inline constexpr const char* makerName = "Qavlo Audio";
// The maker's public web site, where its firmware can also be downloaded by hand.
inline constexpr const char* makerSite = "https://www.qavlo-audio.example/";
} // namespace qavlo
