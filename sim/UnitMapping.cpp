/*
 * Tells what each control sends, working from a 142-byte transfer image made of fixed-size
 * records, and from the unit's built-in button tables in workstation modes. factory builds that
 * image from the fixed tables in the order a transfer uses, and fromTransfer takes the mode and
 * flags from the header. The query methods then find a control's record by its id. A mode id is
 * one less than the header's mode byte.
 */
#include "UnitMapping.h"
#include "Arrays.h"
#include "SurfaceLayout.h"

namespace sim
{
namespace
{
// Where the records lie in the transfer's 142 bytes: the piano record, the two pedal records
// of six bytes, the two wheel records of five, then the 23 button records of five.
constexpr size_t pianoAt = 0;
constexpr size_t pedalsAt = 5;
constexpr size_t wheelsAt = 17;
constexpr size_t buttonsAt = 27;
constexpr size_t imageSize = 142;

// Controls 32 to 35 only: cid 33 gives 5 + 6 = 11, cid 34 gives 17, cid 35 gives 22.
size_t pedalOrWheelAt (int cid)
{
    const int row = cid - 32; // sustain, expression, pitch, modulation
    return row < 2 ? pedalsAt + (size_t) row * 6 : wheelsAt + (size_t) (row - 2) * 5;
}

std::vector<juce::uint8> factoryImage()
{
    std::vector<juce::uint8> bytes (piano0.begin(), piano0.end());
    // The pedal rows are cut to six bytes and the wheel rows to five, so the records land at the
    // offsets above, just as a transfer places them.
    for (size_t row = 0; row < 4; ++row)
        bytes.insert (bytes.end(), suExPiMo0[row].begin(), suExPiMo0[row].begin() + (row < 2 ? 6 : 5));
    for (auto& record : cb0)
        bytes.insert (bytes.end(), record.begin(), record.end());
    return bytes;
}

// The unit's own table for a workstation mode; the fixed tables only, never the editor's working set.
const ButtonTable& unitTableOf (int mode)
{
    switch (mode)
    {
        case CtMode::logic:       return lg;
        case CtMode::samplitude:  return sp;
        case CtMode::abletonLive: return lv;
        case CtMode::reason:      return rs;
        case CtMode::reaper:      return rp;
        case CtMode::studioOne:   return so;
        case CtMode::bitwig:      return bw;
        default:                  return cb0;
    }
}

CtType typeOfCode (int code)
{
    // The type code is the low nibble of a record's first byte; ty2sel results above 3 are treated
    // as a note.
    const int sel = ty2sel (code & 0x0F);
    return CtType (sel <= 3 ? sel : (int) CtType::note);
}
} // namespace

UnitMapping UnitMapping::factory()
{
    UnitMapping m;
    m.image = factoryImage();
    return m;
}

UnitMapping UnitMapping::fromTransfer (const std::vector<juce::uint8>& header, const std::vector<juce::uint8>& image)
{
    if (header.size() < 9 || image.size() < imageSize)
        return factory();
    UnitMapping m;
    // header[6] is the mode byte, so a mode byte of 2 gives mode id 1, the factory default.
    m.modeId = (int) header[6] - 1;
    m.flags = header[(size_t) flagsIndex];
    m.image = image;
    return m;
}

ControlSummary UnitMapping::settingOf (int cid) const
{
    // The default is a note on channel 1 with number 0; the piano changes only its channel.
    ControlSummary s { cid, surfaceCaptionOf (cid), CtType (CtType::note), 1, 0, {} };
    if (controlIsPiano (cid))
    {
        // Channels are kept 0-based in the low nibble: 0x03 means channel 4.
        s.channel = (image[pianoAt] & 0x0F) + 1;
        return s;
    }
    if (controlIsPedalOrWheel (cid))
    {
        const auto at = pedalOrWheelAt (cid);
        s.type = typeOfCode (image[at]);
        s.channel = (image[at + 1] & 0x0F) + 1;
        s.number = image[at + 2];
        return s;
    }
    if (modeId == CtMode::proTools)
    {
        s.type = CtType (CtType::cc);
        // In Pro Tools the image is not read: a button sends its own cid as a controller, and the
        // knob and fader send 0.
        s.number = Defa::kindForCid (cid) == CtKind::button ? cid : 0;
        return s;
    }
    const auto record = (size_t) mappCid2Ind (cid);
    // User Defined reads the five-byte button records from the image (record 2 starts at byte 27 +
    // 10 = 37); other modes read the same row of the unit's own table.
    const juce::uint8* bytes = modeId == CtMode::userDefined ? &image[buttonsAt + record * 5]
                                                             : unitTableOf (modeId)[record].data();
    s.type = typeOfCode (bytes[0]);
    s.channel = (bytes[1] & 0x0F) + 1;
    s.number = bytes[2];
    return s;
}

bool UnitMapping::buttonsToggle() const { return (flags & btnToggFlag) != 0; }

bool UnitMapping::isReversed (int cid) const
{
    if (controlIsSustain (cid))
        return image[pedalOrWheelAt (cid) + 3] != 0;
    // Besides the sustain pedal, only controls 17 and 19 can be reversed, and there a direction
    // byte of 0 means reversed.
    if (! (cid == 17 || cid == 19) || modeId == CtMode::proTools)
        return false;
    const auto record = (size_t) mappCid2Ind (cid);
    const juce::uint8 direction = modeId == CtMode::userDefined ? image[buttonsAt + record * 5 + 4]
                                                                : unitTableOf (modeId)[record][4];
    return direction == 0;
}

bool UnitMapping::returns (int cid) const
{
    return controlIsWheel (cid) && image[pedalOrWheelAt (cid) + 3] != 0;
}

int UnitMapping::keyShift() const
{
    // The octave and transpose bytes treat 8 as zero: octave 9 and transpose 6 give 12 − 2 = 10
    // semitones.
    return ((int) image[pianoAt + 1] - 8) * 12 + ((int) image[pianoAt + 2] - 8);
}
} // namespace sim
