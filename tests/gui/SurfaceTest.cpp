/*
 * Checks the MixerSection control surface against the fixed `places` table: how many views,
 * captions and pictures it builds, where each sits, the order they are stacked in, their colours,
 * and which store node each view is bound to. Each test builds its own surface. The Surface
 * fixture restores a StoreSnapshot after every test, so the mode switches and node edits made by
 * the rebinding test do not leak into later tests. `captionWithText` and `childOrder` find
 * children only by their runtime type and text.
 */
#include "MixerSection.h"
#include "StoreSnapshot.h"
#include "Tags.h"
#include "tsl.h"

#include <gtest/gtest.h>

// The control surface: which views, captions and pictures it has, where, in which order, how
// they look, and what they are bound to.
namespace
{
// One row per view, looked up by cid: the caption expected under it (empty when none), its bounds,
// its type and whether it takes clicks.
struct Place
{
    int cid;
    const char* caption;
    juce::Rectangle<int> bounds;
    int kind;     // -1: the surface gives none
    bool enabled;
};

// 29 rows (cids 1–20, 31–35 and 40–43), matching the view count checked below. The 25 rows with a
// non-empty caption match the caption count.
const Place places[] = {
    { 1, "R", { 36, 17, 25, 25 }, 2, true },        { 2, "W", { 73, 17, 25, 25 }, 2, true },
    { 3, "Stop", { 36, 55, 25, 25 }, 2, true },     { 4, "<<", { 73, 55, 25, 25 }, 2, true },
    { 5, ">>", { 110, 55, 25, 25 }, 2, true },      { 6, "Play", { 147, 55, 25, 25 }, 2, true },
    { 7, "Rec", { 184, 55, 25, 25 }, 2, true },     { 8, "Loop", { 184, 17, 25, 25 }, 2, true },
    { 9, "1<", { 147, 93, 25, 25 }, 2, true },      { 10, "SOLO", { 36, 118, 25, 25 }, 2, true },
    { 11, ">1", { 184, 93, 25, 25 }, 2, true },     { 12, "MUTE", { 36, 156, 25, 25 }, 2, true },
    { 13, "<<8", { 147, 131, 25, 25 }, 2, true },   { 14, "REC", { 36, 194, 25, 25 }, 2, true },
    { 15, "8>>", { 184, 131, 25, 25 }, 2, true },   { 16, "", { 64, 131, 76, 37 }, 2, true },
    { 17, "", { 64, 93, 76, 39 }, 3, true },        { 18, "Prog", { 147, 17, 25, 25 }, 2, false },
    { 19, "Adv.", { 110, 17, 25, 25 }, 2, false },  { 20, "", { 95, 169, 18, 114 }, 4, true },
    { 31, "", { 257, 59, 675, 174 }, 0, true },     { 32, "Sustain", { 704, 240, 30, 28 }, 1, true },
    { 33, "Express", { 818, 240, 30, 28 }, 1, true }, { 34, "Pitch", { 212, 222, 19, 49 }, 1, true },
    { 35, "Mod", { 147, 222, 19, 49 }, 1, true },   { 40, "Master", { 36, 245, 25, 25 }, 2, false },
    { 41, "Tran", { 146, 179, 25, 25 }, -1, false }, { 42, "<Oct", { 178, 179, 25, 25 }, -1, false },
    { 43, "ave>", { 207, 179, 25, 25 }, -1, false },
};

// Returns the first Label whose text matches, or nullptr. The tests depend on caption texts being
// unique on the surface.
juce::Label* captionWithText (MixerSection& surface, const juce::String& text)
{
    for (auto* child : surface.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            if (label->getText() == text)
                return label;
    return nullptr;
}

// A short name for each child in back-to-front order: "v<cid>", "c<caption>" or "p<name>"
// (blanks in names as underscores).
juce::StringArray childOrder (MixerSection& surface)
{
    juce::StringArray order;
    for (auto* child : surface.getChildren())
    {
        // Views are tested first; a child of none of the three types is left out of the order.
        if (dynamic_cast<MappableButton*> (child) != nullptr)
            order.add ("v" + child->getProperties()["cid"].toString());
        else if (auto* label = dynamic_cast<juce::Label*> (child))
            order.add ("c" + label->getText());
        else if (dynamic_cast<juce::ImageComponent*> (child) != nullptr)
            order.add ("p" + child->getName().replaceCharacter (' ', '_'));
    }
    return order;
}

// TearDown restores the store from the snapshot, undoing the mode and property changes a test
// makes on the Vantry singleton.
struct Surface : ::testing::Test
{
    StoreSnapshot saved;
    void TearDown() override { saved.restore(); }
};
} // namespace

TEST_F (Surface, PlacesEveryViewCaptionAndPictureAtItsFixedBounds)
{
    MixerSection surface;
    EXPECT_EQ (surface.getWidth(), 600);
    EXPECT_EQ (surface.getHeight(), 400);

    // Each bool from a dynamic_cast adds 0 or 1, so each child counts toward at most one tally.
    int views = 0, captions = 0, pictures = 0;
    for (auto* child : surface.getChildren())
    {
        views += dynamic_cast<MappableButton*> (child) != nullptr;
        captions += dynamic_cast<juce::Label*> (child) != nullptr;
        pictures += dynamic_cast<juce::ImageComponent*> (child) != nullptr;
        EXPECT_TRUE (child->isVisible());
    }
    EXPECT_EQ (views, 29);
    EXPECT_EQ (captions, 25);
    EXPECT_EQ (pictures, 3);

    // The surface's own size never moves its children.
    for (auto size : { juce::Point<int> (600, 400), juce::Point<int> (979, 473) })
    {
        // Both the built size and a larger one are tried; every view must keep the bounds from
        // `places` either way.
        surface.setSize (size.x, size.y);
        for (const auto& p : places)
        {
            auto* view = surface.getView (p.cid);
            ASSERT_NE (view, nullptr) << p.cid;
            EXPECT_EQ (view->getBounds(), p.bounds) << p.cid;
            EXPECT_EQ (view->getButtonText(), "") << p.cid;
            EXPECT_EQ ((int) view->getType(), p.kind) << p.cid;
            EXPECT_EQ (view->isEnabled(), p.enabled) << p.cid;
            // Both flags start true, so a false can only come from the view itself. Disabled views
            // must refuse clicks for themselves and their children.
            bool self = true, children = true;
            view->getInterceptsMouseClicks (self, children);
            EXPECT_EQ (self, p.enabled) << p.cid;
            if (! p.enabled)
            {
                EXPECT_FALSE (children) << p.cid;
            }

            if (juce::String (p.caption).isNotEmpty())
            {
                auto* caption = captionWithText (surface, p.caption);
                ASSERT_NE (caption, nullptr) << p.caption;
                // The bounds are recomputed from the view's bounds, so this checks placement
                // rather than one fixed rectangle.
                EXPECT_EQ (caption->getBounds(), MixerSection::captionBoundsUnder (p.bounds)) << p.caption;
            }
        }
        EXPECT_EQ (surface.getKeyboardPicture().getBounds(), juce::Rectangle<int> (257, 59, 675, 174));
    }

    // Worked examples: a caption hangs centred under its view.
    EXPECT_EQ (captionWithText (surface, "R")->getBounds(), juce::Rectangle<int> (26, 41, 44, 13));
    // Both examples fit one rule: 44×13, top one pixel above the view's bottom, left edge at x +
    // floor((w − 44) / 2). For R: 36 + floor(−9.5) = 26 and 17 + 25 − 1 = 41. For Sustain: 704 − 7
    // = 697 and 240 + 28 − 1 = 267.
    EXPECT_EQ (captionWithText (surface, "Sustain")->getBounds(), juce::Rectangle<int> (697, 267, 44, 13));

    auto* caption = captionWithText (surface, "Mod");
    EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 15.0f);
    EXPECT_EQ (caption->getJustificationType(), juce::Justification::centred);
    EXPECT_FALSE (caption->isEditableOnSingleClick() || caption->isEditableOnDoubleClick());
    EXPECT_EQ (caption->findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_EQ (caption->findColour (juce::Label::backgroundColourId), juce::Colour (0x00000000));
}

TEST_F (Surface, BuildsChildrenBackToFrontWithEachPictureBehindItsView)
{
    MixerSection surface;
    const auto expected = juce::StringArray::fromTokens (
        "cR cW cStop c<< c>> cPlay cRec cLoop c1< cSOLO c>1 cMUTE c<<8 cREC c8>> cProg cAdv. cMaster "
        "pKeyboard v31 cSustain cExpress cPitch cMod v32 v33 v34 v35 "
        "v1 v2 v3 v4 v5 v6 v7 v8 v9 v10 v11 v12 v13 v14 v15 v18 v19 v40 "
        "pJog_Dial_Upper pJog_Dial_Lower v16 v17 v20 cTran c<Oct cave> v41 v42 v43", " ", {});
    // Compared as joined strings so a failure prints both whole orders. Each picture comes before
    // the view drawn over it: pKeyboard before v31, and the jog dial pictures before v16 and v17.
    EXPECT_EQ (childOrder (surface).joinIntoString (" "), expected.joinIntoString (" "));

    // Pictures: the same place as the view over them, the artwork at its own size.
    struct Pic { const char* name; int cid; int w, h; };
    // Each view here has the same bounds as its picture. The lower dial's artwork is 38 high while
    // its view is 37, so only the image size is checked against the artwork.
    for (const auto& p : { Pic { "Keyboard", 31, 675, 174 }, Pic { "Jog Dial Upper", 17, 76, 39 },
                           Pic { "Jog Dial Lower", 16, 76, 38 } })
    {
        juce::ImageComponent* picture = nullptr;
        for (auto* child : surface.getChildren())
            if (child->getName() == p.name)
                picture = dynamic_cast<juce::ImageComponent*> (child);
        ASSERT_NE (picture, nullptr) << p.name;
        EXPECT_EQ (picture->getBounds(), surface.getView (p.cid)->getBounds()) << p.name;
        EXPECT_EQ (picture->getImage().getWidth(), p.w) << p.name;
        EXPECT_EQ (picture->getImage().getHeight(), p.h) << p.name;
    }
}

TEST_F (Surface, ColoursLetThePicturesShowAndMarkTheSelectedView)
{
    MixerSection surface;
    for (const auto& p : places)
    {
        auto* view = surface.getView (p.cid);
        EXPECT_EQ (view->findColour (juce::TextButton::buttonOnColourId), juce::Colour (0x706655A8)) << p.cid;
        // These are the three views with pictures behind them. Only their fill is transparent, so
        // the artwork shows through; every other view keeps an opaque fill.
        const bool overPicture = p.cid == 31 || p.cid == 16 || p.cid == 17;
        if (overPicture)
            EXPECT_EQ (view->findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack) << p.cid;
        else
            EXPECT_NE (view->findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack) << p.cid;
    }
    EXPECT_FLOAT_EQ (surface.getView (31)->getAlpha(), 1.0f);
}

TEST_F (Surface, RebindingFollowsTheCurrentModeAndLeavesNoOldNode)
{
    auto* store = Vantry::getInstance();
    // The surface is built in Cubase mode, so its first binding is to the Cubase map.
    store->setCtMode (CtMode::cubase);
    MixerSection surface;

    // Mark every node of the Logic map so a view bound there reads it; Cubase stays as built.
    store->setCtMode (CtMode::logic);
    // Property marks made through `logic` are what the rebound views must later read.
    const auto logic = store->getCurrentMap();
    for (const auto& p : places)
        if (auto node = logic.getControlById (p.cid); node.isValid())
            node.setProperty (Tags::type, "pitch", nullptr);

    // Rebinding happens only on this call; the mode switch alone is not relied on to rebind.
    surface.setButtonTypes();
    for (const auto& p : places)
    {
        auto* view = surface.getView (p.cid);
        // Cids 40–43 have no node in the Logic map, so they stay unbound with cid 0.
        if (p.cid >= 40)
        {
            EXPECT_EQ (view->getCid(), 0) << p.cid; // no node: nothing to bind to
            continue;
        }
        EXPECT_EQ (view->getCid(), p.cid);
        // Every bound node was marked with type "pitch", so every bound view must report the same
        // message type, 14.
        EXPECT_EQ (view->getMsgType(), 14) << p.cid;
    }

    // A write through a view lands in the Logic map only.
    store->setCtMode (CtMode::cubase);
    // The Cubase value is read before the write, so the final check shows the write did not touch
    // it.
    const auto cubaseBefore = store->getCurrentMap().getControlById (6).getProperty (Tags::value);
    store->setCtMode (CtMode::logic);
    surface.getView (6)->setValue (77);
    EXPECT_EQ ((int) logic.getControlById (6).getProperty (Tags::value), 77);
    store->setCtMode (CtMode::cubase);
    EXPECT_EQ (store->getCurrentMap().getControlById (6).getProperty (Tags::value), cubaseBefore);
}
