/*
 * Maps product ids to display names and MIDI port names to product ids, and groups ids into
 * upgrade families. A port name is trimmed, wrapped in WildcardText and tried against
 * deviceNamePatterns in table order, so the first matching entry wins. examplePortName reads the
 * same table from id to pattern. Display names come from a separate table, and UpgradeFamilyId
 * folds related ids onto one.
 */
#include "qavlo_Product.h"
#include "qavlo_Wildcard.h"

namespace qavlo
{
namespace
{
struct NamedProduct
{
    Product::PID pid;
    const char* name;
};

// Ids missing from this table, 2000 among them, get "Unknown" from getName.
const NamedProduct namedProducts[] = {
    { Product::dialix, "Dialix" },
    { Product::vyx, "VYX" },
    { Product::rendoPro, "RendoPro" },
    { Product::kSlate, "K-Slate" },
    { Product::rendoEx, "RendoEx" },
    { Product::rendoProX, "RendoPro X" },
    { Product::tessel3, "Tessel 3" },
    { Product::tessel4, "Tessel 4" },
    { Product::tessel5, "Tessel 5" },
    { Product::tessel6, "Tessel 6" },
    { Product::tessel3Mini, "Tessel 3 mini" },
    { Product::tessel4Mini, "Tessel 4 mini" },
    { Product::tesselS, "Tessel S" },
    { Product::tessel3S, "Tessel 3S" },
    { Product::tessel4S, "Tessel 4S" },
    { Product::tessel5S, "Tessel 5S" },
    { Product::tessel6S, "Tessel 6S" },
    { Product::stagiaM, "Stagia M" },
    { Product::stagiaX, "Stagia X" },
    { Product::tessel8, "Tessel 8" },
    { Product::tessel8S, "Tessel 8S" },
    { Product::rendoProXS, "RendoPro XS" },
    { Product::tessel3STorqa, "Tessel 3S (Torqa III)" },
    { Product::tessel4STorqa, "Tessel 4S (Torqa III)" },
    { Product::tessel5STorqa, "Tessel 5S (Torqa III)" },
    { Product::tessel6STorqa, "Tessel 6S (Torqa III)" },
    { Product::tessel8STorqa, "Tessel 8S (Torqa III)" },
    { Product::tessel3Nano, "Tessel 3 Nano" },
    { Product::tessel4Nano, "Tessel 4 Nano" },
    { Product::tessel5Nano, "Tessel 5 Nano" },
    { Product::tessel6Nano, "Tessel 6 Nano" },
    { Product::tessel8Nano, "Tessel 8 Nano" },
    { Product::tessel3X, "Tessel 3X" },
    { Product::tessel4X, "Tessel 4X" },
    { Product::tessel5X, "Tessel 5X" },
    { Product::tessel6X, "Tessel 6X" },
    { Product::tessel8X, "Tessel 8X" },
    { Product::stagiaMPlus, "Stagia M+" },
    { Product::stagiaXPlus, "Stagia X+" },
    { Product::stagiaBPlus, "Stagia B+" },
    { Product::rendoProG2, "RendoPro G2" },
    { Product::rendoExG2, "RendoEx G2" },
    { Product::stagiaNano, "StagiaNano" },
    { Product::stagiaAir, "Stagia Air" },
};

// An entry applies when the name fits its pattern and does not also fit its exception. So a name
// with "dialix" followed later by "pro" skips the dialix entry and goes on to the rules after it.
bool matches (const WildcardText& name, const DeviceNamePattern& entry)
{
    return name.matches (entry.pattern) && (entry.unless == nullptr || ! name.matches (entry.unless));
}
} // namespace

// Order settles overlaps. A name holding "rendo pro xs" also fits "*rendo pro x*" and "*rendo
// pro*", and it becomes rendoProXS only because that entry comes first. In the same way, the vst
// and (tq iii) rules must stay above the plain "*tessel?Ns*" ones, which they would otherwise lose
// to.
const std::array<DeviceNamePattern, 47> deviceNamePatterns { {
    { "*rendo pro xs*", nullptr, Product::rendoProXS },
    { "*rendo pro x*", nullptr, Product::rendoProX },
    { "*rendo?pro?g2*", nullptr, Product::rendoProG2 },
    { "*rendo?ex*g2*", nullptr, Product::rendoExG2 },
    { "*rendo pro*", nullptr, Product::rendoPro },
    { "*rendo ex*", nullptr, Product::rendoEx },
    { "*stagia?m+*", nullptr, Product::stagiaMPlus },
    { "*stagia?m*", nullptr, Product::stagiaM },
    { "*stagia?x+*", nullptr, Product::stagiaXPlus },
    { "*stagia?x*", nullptr, Product::stagiaX },
    { "*stagia?b+*", nullptr, Product::stagiaBPlus },
    { "*stagia?air*", nullptr, Product::stagiaAir },
    { "*stagianano*", nullptr, Product::stagiaNano },
    { "*k?slat*", nullptr, Product::kSlate },
    // A "Dialix Pro" is not a Dialix: it falls through to the later entries.
    { "*dialix*", "*dialix*pro*", Product::dialix },
    { "*tessel?3x*", nullptr, Product::tessel3X },
    { "*tessel?4x*", nullptr, Product::tessel4X },
    { "*tessel?5x*", nullptr, Product::tessel5X },
    { "*tessel?6x*", nullptr, Product::tessel6X },
    { "*tessel?8x*", nullptr, Product::tessel8X },
    { "*tessel?3s?vst*", nullptr, Product::tessel3STorqa },
    { "*tessel?3s?(tq?iii)*", nullptr, Product::tessel3STorqa },
    { "*tessel?4s?vst*", nullptr, Product::tessel4STorqa },
    { "*tessel?4s?(tq?iii)*", nullptr, Product::tessel4STorqa },
    { "*tessel?5s?vst*", nullptr, Product::tessel5STorqa },
    { "*tessel?6s?(tq?iii)*", nullptr, Product::tessel6STorqa },
    { "*tessel?8s?vst*", nullptr, Product::tessel8STorqa },
    { "*tessel?8s?(tq?iii)*", nullptr, Product::tessel8STorqa },
    { "*tessel?3s*", nullptr, Product::tessel3S },
    { "*tessel?4s*", nullptr, Product::tessel4S },
    { "*tessel?5s*", nullptr, Product::tessel5S },
    { "*tessel?6s*", nullptr, Product::tessel6S },
    { "*tessel?8s*", nullptr, Product::tessel8S },
    { "*tessel?3?mini*", nullptr, Product::tessel3Mini },
    { "*tessel?4?mini*", nullptr, Product::tessel4Mini },
    { "*tessel?3?nano*", nullptr, Product::tessel3Nano },
    { "*tessel?4?nano*", nullptr, Product::tessel4Nano },
    { "*tessel?5?nano*", nullptr, Product::tessel5Nano },
    { "*tessel?6?nano*", nullptr, Product::tessel6Nano },
    { "*tessel?8?nano*", nullptr, Product::tessel8Nano },
    // The base models' ports spell the family word with one character in the middle.
    { "*tes?sel?3*", nullptr, Product::tessel3 },
    { "*tes?sel?4*", nullptr, Product::tessel4 },
    { "*tes?sel?5*", nullptr, Product::tessel5 },
    { "*tes?sel?6*", nullptr, Product::tessel6 },
    { "*tes?sel?8*", nullptr, Product::tessel8 },
    { "*vyx*", nullptr, Product::vyx },
    { "*ordo pro*", nullptr, Product::vyx },
} };

// A linear search in which the first entry with the id supplies the name.
juce::String Product::getName (PID p)
{
    for (auto& named : namedProducts)
        if (named.pid == p)
            return named.name;
    return "Unknown";
}

Product Product::pidFromDeviceName (const juce::String& portName)
{
    const WildcardText name (portName.trim()); // which compares in lower case
    for (auto& entry : deviceNamePatterns)
        if (matches (name, entry))
            return Product (entry.pid);
    // No rule matched, so the default Product is returned, whose id is unknown (2000).
    return {};
}

juce::String examplePortName (int pid)
{
    for (auto& entry : deviceNamePatterns)
        if (entry.pid == pid)
            return "Qavlo " + juce::String (entry.pattern).removeCharacters ("*").replaceCharacter ('?', ' ') + " MIDI";
    return {};
}

int UpgradeFamilyId::operator() (int pid) const
{
    switch (pid)
    {
        case Product::dialix:
        case Product::kSlate:
            // These two share family 85, which is neither one's own id.
            return 85;
        case Product::rendoPro:
        case Product::rendoEx:
            // Both Rendo pairs use the first model's id as the family, so rendoEx (89) gives 79.
            return Product::rendoPro;
        case Product::tesselS:
        case Product::tessel3S:
        case Product::tessel4S:
        case Product::tessel5S:
        case Product::tessel6S:
        case Product::tessel8S:
            // Plain and numbered S models map to tesselS (110); the Torqa ids (133 to 137) are not
            // listed and keep their own.
            return Product::tesselS;
        case Product::rendoProG2:
        case Product::rendoExG2:
            return Product::rendoProG2;
        default:
            // Any other id is a family of its own.
            return pid;
    }
}

} // namespace qavlo
