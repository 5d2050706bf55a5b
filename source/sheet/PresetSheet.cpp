/*
 * Draws a preset sheet off-screen and writes it as a picture file. render paints a white canvas
 * and a heading with the mode name and the usual channel. drawPanel lays the model's keyboard
 * picture and the surface's controls onto a rounded panel, and each mapped control's label is then
 * drawn in the box SheetLayout gives it. writePicture encodes by extension into a temporary file
 * and swaps it in only on success.
 */
#include "PresetSheet.h"
#include "Arrays.h"
#include "BinaryData.h"
#include "ControlSummary.h"
#include "SheetLayout.h"
#include "SurfaceLayout.h"

namespace PresetSheet
{
namespace
{
const juce::Colour ink (0xff202020), panelFill (0xfff0f0f0), panelEdge (0xffbbbbbb), controlFill (0xff404040),
    inactiveFill (0xffd4d4d4), inactiveInk (0xff8a8a8a), labelEdge (0xff707070);

// ImageCache keeps decoded images, so repeated sheets do not decode the same resource again.
juce::Image resource (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

juce::Image keyboardPicture (int modelIndex)
{
    // Indices 1 to 4 pick their own pictures; 0 and any index outside the list get the default
    // picture.
    switch (modelIndex)
    {
        case 1: return resource (BinaryData::kbd4_png, BinaryData::kbd4_pngSize);
        case 2: return resource (BinaryData::kbd5_png, BinaryData::kbd5_pngSize);
        case 3: return resource (BinaryData::kbd6_png, BinaryData::kbd6_pngSize);
        case 4: return resource (BinaryData::kbd8_png, BinaryData::kbd8_pngSize);
        default: return resource (BinaryData::kbd3_png, BinaryData::kbd3_pngSize);
    }
}

void drawPicture (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // stretchToFit fills the area exactly and ignores the picture's aspect ratio.
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}

// The panel's controls as the surface shows them, without their settings.
void drawPanel (juce::Graphics& g, int modelIndex)
{
    // The panel's top edge is at 210, under the heading, and it spans height minus 240. Its bottom
    // therefore sits at height minus 30, matching the 30-pixel side margins.
    const juce::Rectangle<float> panel (30.0f, 210.0f, SheetLayout::width - 60.0f, SheetLayout::height - 240.0f);
    g.setColour (panelFill);
    g.fillRoundedRectangle (panel, 24.0f);
    g.setColour (panelEdge);
    g.drawRoundedRectangle (panel, 24.0f, 3.0f);

    drawPicture (g, keyboardPicture (modelIndex), SheetLayout::controlBounds (31));
    // The dial's two pictures are its halves: the wheel's above, the button's below.
    drawPicture (g, resource (BinaryData::knoNor_png, BinaryData::knoNor_pngSize), SheetLayout::controlBounds (17));
    drawPicture (g, resource (BinaryData::monNor_png, BinaryData::monNor_pngSize), SheetLayout::controlBounds (16));

    for (const auto& p : surfacePlaces())
    {
        const auto area = SheetLayout::controlBounds (p.cid);
        // Control 16 is left unfilled here because its dial picture was already drawn. Inactive
        // buttons and pedals get the lighter fill.
        if ((controlIsButton (p.cid) && p.cid != 16) || controlIsPedal (p.cid)) // 16: the dial's lower half
        {
            g.setColour (isInactiveControl (p.cid) ? inactiveFill : controlFill);
            g.fillRoundedRectangle (area, 8.0f);
        }
        else if (controlIsWheel (p.cid))
        {
            g.setColour (controlFill);
            // A corner radius of half the width rounds the wheel's ends fully.
            g.fillRoundedRectangle (area, area.getWidth() / 2);
        }
        else if (controlIsFader (p.cid))
        {
            g.setColour (controlFill);
            g.fillRoundedRectangle (area, 6.0f);
            // The cap is twice the track's width and 26 pixels tall, centred on the track.
            const auto cap = area.withSizeKeepingCentre (area.getWidth() * 2.0f, 26.0f);
            g.setColour (juce::Colours::white);
            g.fillRoundedRectangle (cap, 5.0f);
            g.setColour (controlFill);
            g.drawRoundedRectangle (cap, 5.0f, 3.0f);
        }
    }

    g.setFont (SheetLayout::captionFont());
    for (const auto& c : SheetLayout::captions())
    {
        // Inactive captions are always grey; of the others, those drawn on a control are white so
        // they show on its dark fill.
        g.setColour (c.inactive ? inactiveInk : c.onControl ? juce::Colours::white : ink);
        g.drawText (c.text, c.box, juce::Justification::centred, false);
    }
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box)
{
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (labelEdge);
    g.drawRoundedRectangle (box, 6.0f, 1.5f);

    g.setColour (ink);
    const auto fitted = SheetLayout::fitText (text, box);
    const auto font = SheetLayout::labelFont (fitted.fontHeight);
    g.setFont (font);
    // fitText chooses the font height and line breaks. When nothing fits, drawFittedText takes
    // over with a 4-pixel inset, at most 3 lines and horizontal squeezing down to half width.
    if (! fitted.fits)
    {
        // Never outside the box: squeezed, and shortened as a last resort.
        g.drawFittedText (text, box.reduced (4.0f).toNearestInt(), juce::Justification::centred, 3, 0.5f);
        return;
    }
    const float lineHeight = font.getHeight();
    // The block of lines is centred in the box, then cut to one line's height. With 2 lines of 20
    // pixels in a 60-pixel box, the block is 40 tall and the first line starts 10 pixels down.
    auto line = box.withSizeKeepingCentre (box.getWidth(), lineHeight * (float) fitted.lines.size()).withHeight (lineHeight);
    for (const auto& lineText : fitted.lines)
    {
        g.drawText (lineText, line, juce::Justification::centred, false);
        line.translate (0.0f, lineHeight);
    }
}
} // namespace

juce::Image render (const CtMap& map, int modelIndex, const juce::String& subtitle)
{
    // Created as RGB without alpha and cleared; the white fill then sets the background.
    juce::Image image (juce::Image::RGB, SheetLayout::width, SheetLayout::height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    g.setColour (ink);
    g.setFont (SheetLayout::labelFont (72.0f).boldened());
    g.drawText (map.getCtMode().getName(), 60, 40, SheetLayout::width - 120, 90, juce::Justification::centredLeft, true);
    const auto controls = summariseControls (map);
    // Labels take this channel so that they need only mention a channel when a control differs
    // from it.
    const int channel = SheetLayout::usualChannel (controls);
    g.setFont (SheetLayout::labelFont (34.0f));
    g.drawText (subtitle + juce::String::fromUTF8 ("  \u00b7  ") + "Channel " + juce::String (channel)
                    + " unless a label says otherwise",
                60, 135, SheetLayout::width - 120, 50, juce::Justification::centredLeft, true);

    drawPanel (g, modelIndex);
    for (const auto& control : controls)
    {
        const auto box = SheetLayout::labelBounds (control.cid);
        if (control.cid == 16 || control.cid == 17) // beside the dial: a line to its half
        {
            g.setColour (labelEdge);
            const float y = box.getCentreY();
            // The leader runs from the label's right edge to 12 pixels inside the dial half's left
            // edge.
            g.drawLine (box.getRight(), y, SheetLayout::controlBounds (control.cid).getX() + 12.0f, y, 2.0f);
        }
        drawLabel (g, SheetLayout::labelTextOf (control, channel), box);
    }
    return image;
}

bool isPictureFileName (const juce::File& file)
{
    return file.hasFileExtension (".png") || file.hasFileExtension (".jpg");
}

juce::Result writePicture (const juce::Image& image, const juce::File& file)
{
    if (! isPictureFileName (file))
        return juce::Result::fail ("only .png and .jpg pictures are written");

    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.95f); // sheets are printed: keep the small type sharp
    // JUCE's hasFileExtension ignores letter case, and the check above leaves .jpg as the only
    // other choice.
    juce::ImageFileFormat& format = file.hasFileExtension (".png") ? static_cast<juce::ImageFileFormat&> (png) : jpeg;

    // A failed status keeps its own message; otherwise the generic one is used, since
    // writeImageToStream and the final swap give no reason.
    const auto failure = [] (const juce::Result& status)
    { return juce::Result::fail (status.failed() ? status.getErrorMessage() : juce::String ("Could not write the file")); };
    // The image goes to a temporary file first. The target is replaced only by the final swap, and
    // a failed attempt leaves it untouched.
    juce::TemporaryFile temporary (file);
    {
        // The stream lives in its own scope so that it is closed before the temporary file is
        // moved over the target.
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return failure (out.getStatus());
        if (! format.writeImageToStream (image, out))
            return failure (juce::Result::ok());
        out.flush();
        if (out.getStatus().failed())
            return failure (out.getStatus());
    }
    return temporary.overwriteTargetFileWithTemporary() ? juce::Result::ok() : failure (juce::Result::ok());
}
} // namespace PresetSheet
