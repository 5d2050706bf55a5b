/*
 * Builds the front-panel surface: a fixed set of views and captions placed from surfacePlaceOf,
 * with pictures of the keys and the jog dial lying beneath the views that cover them. The
 * constructor adds children in stacking order. setButtonTypes then binds each view to its node in
 * the store's current map. getView finds a view by the "cid" property stored on it, and resized
 * places everything from the static layout.
 */
#include "MixerSection.h"
#include "Artwork.h"
#include "BinaryData.h"
#include "SurfaceLayout.h"
#include "tsl.h"

namespace
{
// The buttons of the transport and track group, in the order their views are built.
constexpr int buttonGroup[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 40 };

juce::Image picture (const char* data, int size)
{
    return artworkImage (data, size);
}
} // namespace

MixerSection::MixerSection()
{
    // Children are made in back-to-front order: each picture lies behind the view over it.
    for (int cid : buttonGroup)
        addCaption (cid, surfacePlaceOf (cid)->caption);

    // Added before view 31, so the keys' view lies over the picture.
    keyboardPicture.setImage (picture (BinaryData::kbd3_png, BinaryData::kbd3_pngSize));
    addAndMakeVisible (keyboardPicture);
    addView (31, surfacePlaceOf (31)->name);

    // Pedal and wheel captions go in before their views, so the views lie above them.
    for (int cid : { 32, 33, 34, 35 })
        addCaption (cid, surfacePlaceOf (cid)->caption);
    for (int cid : { 32, 33, 34, 35 })
        addView (cid, surfacePlaceOf (cid)->name);

    // The button views come after their captions, which were added first, so each view lies above
    // its caption.
    for (int cid : buttonGroup)
        addView (cid, surfacePlaceOf (cid)->name);

    // Both jog pictures come before views 16 and 17, so those views cover them.
    jogUpperPicture.setImage (picture (BinaryData::knoNor_png, BinaryData::knoNor_pngSize));
    addAndMakeVisible (jogUpperPicture);
    jogLowerPicture.setImage (picture (BinaryData::monNor_png, BinaryData::monNor_pngSize));
    addAndMakeVisible (jogLowerPicture);

    for (int cid : { 16, 17, 20 })
        addView (cid, surfacePlaceOf (cid)->name);

    for (int cid : { 41, 42, 43 })
        addCaption (cid, surfacePlaceOf (cid)->caption);
    for (int cid : { 41, 42, 43 })
        addView (cid, surfacePlaceOf (cid)->name);

    // Must run after every view exists: the bind lambda uses getView's result without a null
    // check.
    setButtonTypes();
    setSize (600, 400);
}

MixerSection::~MixerSection() = default;

MappableButton& MixerSection::addView (int cid, const juce::String& name)
{
    auto* view = views.add (new MappableButton (name));
    view->setButtonText ({});
    // The control id is kept on the view itself, and getView and resized read it back from there.
    view->getProperties().set ("cid", cid);
    addAndMakeVisible (view);
    view->addListener (this);
    // An inactive control is shown but disabled, and clicks pass through it to whatever lies
    // behind.
    if (isInactiveControl (cid))
    {
        view->setEnabled (false);
        view->setInterceptsMouseClicks (false, false);
    }
    return *view;
}

void MixerSection::addCaption (int cid, const juce::String& text)
{
    auto* label = captions.add (new juce::Label (text, text));
    // The layout was drawn for a narrower sans-serif than most desktops' default; a slight
    // horizontal squeeze keeps neighbouring captions ("<Oct" "ave>", "SOLO") apart.
    label->setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular").withHorizontalScale (0.85f));
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    // Captions are only 44 pixels wide: give the text all of it, so "Express" fits unshortened.
    label->setBorderSize (juce::BorderSize<int> (0));
    // Kept parallel to captions: entry i is the control that caption i hangs under.
    captionCids.add (cid);
    addAndMakeVisible (label);
}

MappableButton* MixerSection::getView (int cid) const
{
    // Linear search in construction order; the first view with that id wins.
    for (auto* view : views)
        if ((int) view->getProperties()["cid"] == cid)
            return view;
    return nullptr;
}

void MixerSection::setButtonTypes()
{
    const auto map = Vantry::getInstance()->getCurrentMap();
    const auto onColour = juce::Colour (selectedColour);

    // A negative kind leaves the view's kind as it was. A control without a node gets cid 0 and
    // bindings that ignore writes.
    auto bind = [&] (int cid, int kind)
    {
        auto* view = getView (cid);
        if (kind >= 0)
            view->setType (CtKind (kind));
        view->setMapping (map.getControlById (cid));
        view->setColour (juce::TextButton::buttonOnColourId, onColour);
        return view;
    };

    auto* keys = bind (31, CtKind::piano);
    // Transparent, so the keyboard picture beneath shows through the view.
    keys->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    keys->setAlpha (1.0f);

    for (int cid : { 32, 33, 34, 35 })
        bind (cid, CtKind::pedalAndWheel);
    for (int cid : buttonGroup)
        bind (cid, CtKind::button);

    bind (16, CtKind::button)->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    bind (17, CtKind::jogWheel)->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    bind (20, CtKind::fader);

    // These controls are outside every map: the lookup finds no node and they keep no kind.
    for (int cid : { 41, 42, 43 })
        bind (cid, -1);
}

juce::Rectangle<int> MixerSection::boundsOf (int cid)
{
    if (const auto* p = surfacePlaceOf (cid))
        return { p->x, p->y, p->w, p->h };
    return {};
}

juce::Rectangle<int> MixerSection::captionBoundsUnder (juce::Rectangle<int> view)
{
    // A 44-by-13 caption, centred under the view and overlapping its bottom edge by one pixel. For
    // example, a view from x 100 to 140 with its bottom at 60 gives a caption at x 98, y 59.
    return { (view.getX() + view.getRight()) / 2 - 22, view.getBottom() - 1, 44, 13 };
}

void MixerSection::resized()
{
    // A cid without a layout place gets empty bounds and so stays invisible.
    for (auto* view : views)
        view->setBounds (boundsOf (view->getProperties()["cid"]));
    for (int i = 0; i < captions.size(); ++i)
        captions[i]->setBounds (captionBoundsUnder (boundsOf (captionCids[i])));

    // The pictures take the bounds of views 31, 17 and 16, so those views cover them exactly.
    keyboardPicture.setBounds (boundsOf (31));
    jogUpperPicture.setBounds (boundsOf (17));
    jogLowerPicture.setBounds (boundsOf (16));
}
