// Mapping files: one mode's map as an XML document, saved from and loaded into the store.
#include "VantryImpl.h"
#include "Arrays.h"
#include "FileKinds.h"
#include "FileReplacement.h"
#include "UntrustedXml.h"

#include <optional>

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

// A number the file gives for a property; nothing when the file leaves it out.
std::optional<int> presentNumber (const juce::ValueTree& control, const juce::Identifier& property)
{
    if (! control.hasProperty (property))
        return std::nullopt;
    return (int) control.getProperty (property);
}

// Keys settings a file leaves out play as the keyboard ships: a preset saved before the keys
// were ever touched carries none of them.
void writeKeys (const juce::ValueTree& control, const ControlMessage& m)
{
    writeChannel (piano[0], m.channel);
    piano[1] = (juce::uint8) presentNumber (control, Tags::ocva).value_or (piano0[1]);
    // File numbers can be any int: unsigned, so that the sum cannot overflow.
    if (const auto transposition = presentNumber (control, Tags::tranva))
        piano[2] = (juce::uint8) ((unsigned) *transposition + 4u);
    else
        piano[2] = piano0[2];
    piano[3] = (juce::uint8) presentNumber (control, Tags::cvva).value_or (piano0[3]);
}

void writePedalOrWheel (int cid, const juce::ValueTree& control, const ControlMessage& m)
{
    auto& record = suExPiMo[(size_t) mappCid2Aid (cid)];
    writeMessage (record, m);
    if (controlIsSustain (cid))
    {
        if (const auto polarity = presentNumber (control, Tags::susva))
            writeSustainPolarity (record, *polarity);
    }
    else if (controlIsWheel (cid))
    {
        if (const auto returns = presentNumber (control, Tags::othva))
            record[3] = (juce::uint8) *returns;
    }
}

// The user table's rows of the buttons, the knob and the fader, as the views write them.
void writeUserRow (int cid, const juce::ValueTree& control)
{
    auto& record = ud[(size_t) mappCid2Aid (cid)];
    auto m = readMessage (control);
    // The fader's factory number is -1, "none": its row then keeps the number it has.
    if (controlIsFader (cid) && ! inRange (m.value, 0, 127))
        m.value = record[2];
    writeMessage (record, m);

    if (cid == 17 || cid == 19)
        if (const auto clockwise = presentNumber (control, Tags::cwva))
            writeDirection (record, *clockwise);
}

// Copies what the device image takes from a loaded map.
void writeImageFrom (const CtMap& map)
{
    for (int cid = 20; cid <= 35; ++cid)
    {
        const auto control = map.getControlById (cid);
        const auto m = readMessage (control);
        if (controlIsPiano (cid))
            writeKeys (control, m);
        else if (controlIsPedalOrWheel (cid))
            writePedalOrWheel (cid, control, m);
        else if (controlIsFader (cid))
            setFlag (fadOpFlag, (int) control.getProperty (Tags::fadopva, 0) == 0);
    }

    if (isUsdf (map.getCtMode()))
        for (int cid = 1; cid <= 20; ++cid)
            writeUserRow (cid, map.getControlById (cid));
}
} // namespace

juce::Result Vantry::saveCurrentMapping (const juce::File& file)
{
    const auto xml = impl->currentMap.createXml();
    if (xml == nullptr)
        return juce::Result::fail ("Could not save current mapping to disk");

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    if (! replaceFile (file, [&] (juce::OutputStream& out) { xml->writeTo (out, format); }))
        return juce::Result::fail ("Failed to write mapping file");
    impl->markSaved (impl->currentMode);
    return juce::Result::ok();
}

juce::Result Vantry::openFile (const juce::File& file, juce::String* unknownMode)
{
    if (unknownMode != nullptr)
        unknownMode->clear();

    // A FIFO would block the read, a device might never end; neither is a map.
    if (! filekinds::isRegularFile (file))
        return juce::Result::fail (loadFailure);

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
    const auto modeText = loaded.getProperty (Tags::mode).toString();
    if (modeText.trim() != mode.getSlug() && unknownMode != nullptr)
        *unknownMode = modeText.trim();
    if (modeText != mode.getSlug())
        loaded.setProperty (Tags::mode, mode.getSlug(), nullptr);

    // Undoable: the map that was there comes back with undo.
    auto& modes = impl->modes;
    const int position = modes.indexOf (stored);
    modes.removeChild (position, &impl->undoManager);
    modes.addChild (loaded, position, &impl->undoManager);
    impl->setCurrentMode (mode);

    // The product id is the store's, not the file's: re-applied as it stands (0 if never set).
    setPID ((qavlo::PID_S) (int) modes.getProperty (Tags::pid));
    impl->takeImageFrom (map);
    impl->markSaved (mode);
    return juce::Result::ok();
}

void Vantry::Impl::takeImageFrom (const CtMap& map)
{
    setCurrBtnTogg (map.getState().getProperty (Tags::btntogg, 0));
    writeImageFrom (map);
}
