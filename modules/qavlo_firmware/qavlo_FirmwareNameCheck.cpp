/*
 * Decides from a firmware file's name whether it belongs to a product id. Each id has one or more
 * wildcard patterns, matched ignoring case. An image meant for a related model fails its pattern,
 * and ids without a rule accept every name.
 */
#include "qavlo_FirmwareUpgradeBase.h"

namespace qavlo
{
namespace
{
bool matchesAny (const juce::String& name, std::initializer_list<const char*> patterns)
{
    for (auto* p : patterns)
        if (name.matchesWildcard (p, true))
            return true;
    return false;
}

bool isTorqaOrVstName (const juce::String& name)
{
    return matchesAny (name, { "*tessel??s?vst?*", "*tessel??s?torqa?iii?*" });
}
} // namespace

bool FirmwareUpgradeBase::isValidFmwName (juce::String name, unsigned int pid)
{
    switch (pid)
    {
        case 26: return matchesAny (name, { "*dialix?v*", "*dialixs?v*" });
        case 49: return matchesAny (name, { "*vyx_*" });
        case 79: case 89: return matchesAny (name, { "*rendo_pro_ex_*" });
        case 81: return matchesAny (name, { "*k_slate_*" });
        case 94: return matchesAny (name, { "*rendo_pro_x_*" });
        case 108: case 109: return matchesAny (name, { "*tessel???mini*" });
        case 110: case 111: case 112: case 113: case 114: case 126:
            // The exclusion keeps names that fit both pattern sets from going to ids 110–114 and
            // 126, leaving them to ids 133–137.
            return matchesAny (name, { "*tessel??s?*" }) && ! isTorqaOrVstName (name);
        case 117: return matchesAny (name, { "*stagia_m_*" });
        case 118: return matchesAny (name, { "*stagia_x_*" });
        case 130: return matchesAny (name, { "*rendo_pro_xs_*" });
        case 133: case 134: case 135: case 136: case 137: return isTorqaOrVstName (name);
        case 147: case 148: case 149: case 150: case 151: return matchesAny (name, { "*tessel_*x_*" });
        case 156: return matchesAny (name, { "*stagia_m+_*" });
        case 161: return matchesAny (name, { "*stagia_x+_*" });
        case 176: case 177: return matchesAny (name, { "*rendoprog2_rendoexg2_*" });
        case 179: return matchesAny (name, { "*stagia_nano_*" });
        case 186: return matchesAny (name, { "*stagia_air_*" });
        // An id with no naming rule accepts any name, including an empty one.
        default: return true;
    }
}
} // namespace qavlo
