// Mapping files: one mode's map as an XML document, saved from and loaded into the store.
#include "VantryImpl.h"
#include "Arrays.h"
#include "UntrustedXml.h"

#include <filesystem>

namespace
{
const char* const loadFailure = "Could not load mapping data";

// The message a control sends, as loading reads it; absent properties read as their defaults.
struct ControlMessage
{
    int code;    // status high nibble: 9, B, C or E
    int channel; // 1 to 16 as stored
    int value;
};

ControlMessage readMessage (const juce::ValueTree& control)
{
    const CtType type (control.getProperty (Tags::type, "note").toString());
    return { Defa::getMstyForSel (type), control.getProperty (Tags::chan, 1), control.getProperty (Tags::value, 0) };
}

// Pedal, wheel and button records share their first three bytes: kind, status, value.
template <typename Record>
void writeMessage (Record& record, const ControlMessage& m)
{
    writeMsgType (record[0], record[1], m.code);
    writeChannel (record[1], m.channel);
    record[2] = (juce::uint8) m.value;
}

// Copies what the device image takes from a loaded map.
void writeImageFrom (const CtMap& map)
{
    for (int cid = 20; cid <= 35; ++cid)
    {
        const auto control = map.getControlById (cid);
        const auto m = readMessage (control);
        if (controlIsPiano (cid))
        {
            piano[3] = (juce::uint8) (int) control.getProperty (Tags::cvva, 0);
            writeChannel (piano[0], m.channel);
            piano[1] = (juce::uint8) (int) control.getProperty (Tags::ocva, 0);
            // File numbers can be any int: unsigned, so that the sum cannot overflow.
            piano[2] = (juce::uint8) ((unsigned) (int) control.getProperty (Tags::tranva, 0) + 4u);
        }
        else if (controlIsPedalOrWheel (cid))
        {
            writeMessage (suExPiMo[(size_t) mappCid2Aid (cid)], m);
        }
        else if (controlIsFader (cid))
        {
            setFlag (fadOpFlag, (int) control.getProperty (Tags::fadopva, 0) == 0);
        }
    }

    if (isUsdf (map.getCtMode()))
        for (int cid = 1; cid <= 17; ++cid)
            writeMessage (ud[(size_t) mappCid2Aid (cid)], readMessage (map.getControlById (cid)));
}

// Renaming a write-protected file over it would replace it anyway (and root may write
// everything), so a file that nobody may write counts as read-only here.
bool isWriteProtected (const juce::File& file)
{
    if (! file.exists())
        return false;
    if (file.isDirectory() || ! file.hasWriteAccess())
        return true;

    namespace fs = std::filesystem;
    std::error_code error;
    const auto permissions = fs::status (file.getFullPathName().toStdString(), error).permissions();
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return error || (permissions & writeBits) == fs::perms::none;
}
} // namespace

juce::Result Vantry::saveCurrentMapping (const juce::File& file)
{
    const auto xml = impl->currentMap.createXml();
    if (xml == nullptr)
        return juce::Result::fail ("Could not save current mapping to disk");

    // Write through a link to the file it names. JUCE writes a temporary file beside the target
    // and renames it over the target, so the old file is either fully replaced or left as it was.
    const auto target = file.getLinkedTarget();
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    if (isWriteProtected (target) || ! xml->writeTo (target, format))
        return juce::Result::fail ("Failed to write mapping file");
    return juce::Result::ok();
}

juce::Result Vantry::openFile (const juce::File& file)
{
    // Files are passed around by users: read with the parser made for hostile text.
    const auto xml = untrustedxml::parse (file);
    if (xml == nullptr)
        return juce::Result::fail (loadFailure);

    auto loaded = juce::ValueTree::fromXml (*xml);
    const CtMap map (loaded);
    const CtMode mode = map.getCtMode();

    // A missing or blank mode names none of the selectable modes: taking such a file would
    // leave the store without a current map.
    if (! juce::isPositiveAndBelow (mode.getType(), CtMode::numSelectable))
        return juce::Result::fail (loadFailure);
    auto stored = impl->findMode (mode);
    if (! stored.isValid())
        return juce::Result::fail (loadFailure);

    // Text that only resembles a slug (blanks around it, or no known name, which loads as
    // Cubase) gets the slug of the mode it loads as, so that mode keeps a map the store finds.
    if (loaded.getProperty (Tags::mode) != juce::var (mode.getSlug()))
        loaded.setProperty (Tags::mode, mode.getSlug(), nullptr);

    auto& modes = impl->modes;
    const int position = modes.indexOf (stored);
    modes.removeChild (position, nullptr);
    modes.addChild (loaded, position, nullptr);
    impl->setCurrentMode (mode);

    // The product id is the store's, not the file's: re-applied as it stands (0 if never set).
    setPID ((qavlo::PID_S) (int) modes.getProperty (Tags::pid));
    impl->setCurrBtnTogg (loaded.getProperty (Tags::btntogg, 0));
    writeImageFrom (map);
    return juce::Result::ok();
}
