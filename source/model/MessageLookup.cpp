/*
 * Relates MIDI channel messages to the controls of a map: which controls would send a given
 * message, and which messages a control sends when played. It also writes messages and settings as
 * text. All matching goes through ControlSummary from summariseControls, and captions come from
 * the surface layout, limited to mappable ids 1 to 35.
 */
#include "MessageLookup.h"
#include "Arrays.h"
#include "SurfaceLayout.h"

namespace
{
// The control type of a channel message; -1 for messages no control's setting names.
int typeOf (const juce::MidiMessage& m)
{
    // Note-on and note-off both map to note. Aftertouch, channel pressure and system messages give
    // -1.
    if (m.isNoteOnOrOff())
        return CtType::note;
    if (m.isController())
        return CtType::cc;
    if (m.isProgramChange())
        return CtType::program;
    if (m.isPitchWheel())
        return CtType::pitch;
    return -1;
}

int numberOf (const juce::MidiMessage& m)
{
    if (m.isNoteOnOrOff())
        return m.getNoteNumber();
    if (m.isController())
        return m.getControllerNumber();
    if (m.isProgramChange())
        return m.getProgramChangeNumber();
    // Pitch wheel has no number and gives -1.
    return -1;
}

bool hasNumber (int type) { return type != CtType::pitch; }

juce::String words (int type, int channel, int number)
{
    // For example, a controller on channel 3 with number 7 reads as the cc slug, then " channel 3
    // number 7". Pitch, or a number of -1, leaves out the number part.
    juce::String text (CtType::slugForType (type) + " channel " + juce::String (channel));
    if (hasNumber (type) && number >= 0)
        text << " number " << number;
    return text;
}

int midiByte (int value) { return juce::jlimit (0, 127, value); }
int midiChannel (int channel) { return juce::jlimit (1, 16, channel); }

juce::MidiMessage messageAt (const ControlSummary& c, int number, int value)
{
    const int channel = midiChannel (c.channel);
    switch (c.type.getType())
    {
        case CtType::cc:      return juce::MidiMessage::controllerEvent (channel, midiByte (number), midiByte (value));
        case CtType::program: return juce::MidiMessage::programChange (channel, midiByte (number));
        // Scales 0 to 127 onto the 14-bit range: 64 gives 8192, the centre, and 127 gives 16256.
        case CtType::pitch:   return juce::MidiMessage::pitchWheel (channel, juce::jlimit (0, 16383, value * 128));
        // Note and any type not listed here send a note-on.
        default:              return juce::MidiMessage::noteOn (channel, midiByte (number), (juce::uint8) midiByte (value));
    }
}

bool isMappable (int cid) { return surfacePlaceOf (cid) != nullptr && ! isInactiveControl (cid); }
} // namespace

bool controlSends (const ControlSummary& c, const juce::MidiMessage& m)
{
    const int type = typeOf (m);
    // The channel is compared unclamped against the stored setting.
    if (type < 0 || type != c.type.getType() || m.getChannel() != c.channel)
        return false;
    // The keys match every note on their channel, and pitch matches on type and channel alone.
    if (! hasNumber (type) || controlIsPiano (c.cid))
        return true;
    return numberOf (m) == c.number;
}

std::vector<ControlSummary> controlsSending (const CtMap& map, const juce::MidiMessage& message)
{
    std::vector<ControlSummary> found;
    for (auto& c : summariseControls (map))
        if (controlSends (c, message))
            found.push_back (c);
    return found;
}

juce::String captionsOf (const std::vector<ControlSummary>& controls)
{
    juce::StringArray captions;
    for (auto& c : controls)
        captions.add (c.caption);
    return captions.isEmpty() ? juce::String ("-") : captions.joinIntoString (",");
}

std::vector<juce::MidiMessage> messagesSentBy (const ControlSummary& c, int value)
{
    // For the keys, value is the note number, played at velocity 100 and then released.
    if (controlIsPiano (c.cid))
        return { juce::MidiMessage::noteOn (midiChannel (c.channel), midiByte (value), (juce::uint8) 100),
                 juce::MidiMessage::noteOff (midiChannel (c.channel), midiByte (value), (juce::uint8) 0) };

    const bool isButton = Defa::kindForCid (c.cid) == CtKind::button;
    if (! isButton)
        return { messageAt (c, c.number, midiByte (value)) };

    // A button sends a press and a release. A program change has no release, and a pitch button
    // sends the top value and then the centre, 8192.
    switch (c.type.getType())
    {
        case CtType::program: return { messageAt (c, c.number, 0) };
        case CtType::pitch:   return { juce::MidiMessage::pitchWheel (midiChannel (c.channel), 16383), messageAt (c, 0, 64) };
        default:              return { messageAt (c, c.number, 127), messageAt (c, c.number, 0) };
    }
}

juce::String messageBytes (const juce::MidiMessage& m, int sysExShown)
{
    const int size = m.getRawDataSize();
    // A 20-byte sysex with sysExShown 8 prints 8 bytes and " ...". Other messages print in full.
    const int shown = m.isSysEx() ? juce::jmin (size, sysExShown) : size;
    const auto bytes = juce::String::toHexString (m.getRawData(), shown).toUpperCase();
    return shown < size ? bytes + " ..." : bytes;
}

juce::String describeMessage (const juce::MidiMessage& m)
{
    if (m.isSysEx())
        return "sysex " + juce::String (m.getRawDataSize()) + " bytes";
    const int type = typeOf (m);
    if (type < 0)
        return m.getDescription();

    // No loop with describeAddress: it calls back only when type < 0, which is already handled
    // above.
    auto text = describeAddress (m);
    // Note-off reports value 0, whatever its velocity byte.
    if (m.isNoteOnOrOff())
        text << " value " << (m.isNoteOn() ? (int) m.getVelocity() : 0);
    else if (m.isController())
        text << " value " << m.getControllerValue();
    else if (m.isPitchWheel())
        text << " value " << m.getPitchWheelValue();
    return text;
}

juce::String describeAddress (const juce::MidiMessage& m)
{
    const int type = typeOf (m);
    if (type < 0)
        return describeMessage (m);
    return words (type, m.getChannel(), numberOf (m));
}

juce::String describeSetting (const ControlSummary& c)
{
    // The keys play every note, so their stored number is left out.
    return words (c.type.getType(), c.channel, controlIsPiano (c.cid) ? -1 : c.number);
}

int controlCaptioned (const juce::String& caption)
{
    // Exact, case-sensitive match. Returns 0 when no mappable control has that caption.
    for (int cid = 1; cid <= 35; ++cid)
        if (isMappable (cid) && surfaceCaptionOf (cid) == caption)
            return cid;
    return 0;
}

juce::StringArray mappableCaptions()
{
    juce::StringArray captions;
    // In id order, with only the controls isMappable accepts.
    for (int cid = 1; cid <= 35; ++cid)
        if (isMappable (cid))
            captions.add (surfaceCaptionOf (cid));
    return captions;
}
