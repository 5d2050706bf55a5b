/*
 * Tests the printed preset sheet: SheetLayout's placing of labels, captions and the jog dial, how
 * names are fitted and printed, and the velmo command's "show" and "sheet" subcommands. The layout
 * tests work over the 23 controls that a Cubase map summarises. The Sheets fixture gives each test
 * a fresh temporary folder and a store snapshot, and restores both in TearDown. The sheet tests
 * render images and compare them pixel by pixel. This shows that editing a map changes only the
 * labels of the controls that were edited, and that bad arguments exit with code 2 and leave no
 * file behind.
 */
#include "../VirtualOutputs.h"
#include "Arrays.h"
#include "SheetLayout.h"
#include "StoreSnapshot.h"
#include "SurfaceLayout.h"
#include "ValueLists.h"
#include "VelmoRun.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
// The controls a sheet labels: those a user can map.
std::vector<int> labelledControls()
{
    // Only the control ids are kept from the summary; the mapping it came from plays no further
    // part.
    std::vector<int> cids;
    for (const auto& c : summariseControls (CtMap (CtMode (CtMode::cubase))))
        cids.push_back (c.cid);
    return cids;
}

// Every label a control may carry in a mode: each entry of its value list for every message
// type it can send, or the octaves for the keys.
std::set<juce::String> possibleLabels (int mode, int cid)
{
    // Tries all four message types with every name index up to numNames, passing each through
    // labelTextOf just as the sheet would; the set keeps each resulting text once.
    std::set<juce::String> labels;
    for (int type = 0; type < 4; ++type)
        for (int number = 0; number < numNames; ++number)
            labels.insert (SheetLayout::labelTextOf ({ cid, {}, CtType (type), 1, number,
                                                       displayNameOf (CtMode (mode), cid, CtType (type), number, {}) }));
    // The keys also get their octave names, for octave values 4 through 16, read through a control
    // tree that carries that property.
    if (controlIsPiano (cid))
        for (int octave = 4; octave <= 16; ++octave)
            labels.insert (displayNameOf (CtMode (mode), cid, CtType::note, 0,
                                          juce::ValueTree (Tags::control).setProperty (Tags::ocva, octave, nullptr)));
    return labels;
}

struct Sheets : ::testing::Test
{
    VirtualOutputs noPorts;
    // Taken when the fixture is built and restored in TearDown, after the folder has been deleted.
    StoreSnapshot saved;
    // A TemporaryFile supplies only a fresh name. SetUp creates it as a directory and TearDown
    // deletes it recursively, because the tests write files inside it.
    juce::TemporaryFile folder;

    void SetUp() override { ASSERT_TRUE (folder.getFile().createDirectory()); }
    void TearDown() override
    {
        folder.getFile().deleteRecursively();
        saved.restore();
    }

    juce::File path (const juce::String& name) const { return folder.getFile().getChildFile (name); }

    // A User Defined map whose Stop button sends controller 7 and whose keys play two octaves up.
    juce::File editedMap()
    {
        // ValueTree copies share their data, so setting properties through the temporary CtMap
        // wrappers edits this map's own state. Control 3 gets cc 7 and control 31 gets octave
        // value 10, which show later lists as "Octave +2".
        auto map = CtMap (CtMode (CtMode::userDefined)).getState();
        CtMap (map).getControlById (3).setProperty (Tags::type, "cc", nullptr).setProperty (Tags::value, 7, nullptr);
        CtMap (map).getControlById (31).setProperty (Tags::ocva, 10, nullptr);
        // Each call writes the same file again, replacing its contents as XML text.
        const auto file = path ("edited.velmo");
        EXPECT_TRUE (file.replaceWithText (map.toXmlString()));
        return file;
    }

    static juce::Image load (const juce::File& file) { return juce::ImageFileFormat::loadFrom (file); }

    // Compares pixels in the same coordinates in both images and stops at the first difference; an
    // empty area counts as the same.
    static bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // Counts pixels with brightness below 0.5; more than 50 of them in a label box is taken as
    // proof that text was drawn there.
    static int darkPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int dark = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                dark += image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
        return dark;
    }
};
} // namespace

TEST (SheetLayout, LabelsHaveBoxesOfTheirOwnInsideTheSheetAndOffOtherControls)
{
    const juce::Rectangle<float> sheet (0.0f, 0.0f, (float) SheetLayout::width, (float) SheetLayout::height);
    const auto cids = labelledControls();
    // Asserted so that a change in the number of mappable controls fails here rather than slipping
    // through the checks below.
    ASSERT_EQ (cids.size(), 23u);
    for (int cid : cids)
    {
        SCOPED_TRACE (cid);
        const auto box = SheetLayout::labelBounds (cid);
        EXPECT_FALSE (box.isEmpty());
        EXPECT_TRUE (sheet.contains (box));
        for (int other : cids)
            EXPECT_TRUE (other == cid || ! box.intersects (SheetLayout::labelBounds (other))) << "label of " << other;
        for (const auto& p : surfacePlaces())
            EXPECT_TRUE (p.cid == cid || ! box.intersects (SheetLayout::controlBounds (p.cid))) << "control " << p.cid;
    }
    // These ids have no label box at all: their bounds are empty.
    for (int cid : { 18, 19, 21, 40 })
        EXPECT_TRUE (SheetLayout::labelBounds (cid).isEmpty()) << cid;
}

// The jog dial is drawn whole, a circle of its own: the wheel's and the button's halves make
// it up, and every label stays off it, its own two beside it.
TEST (SheetLayout, TheJogDialIsWholeAndItsLabelsStandBesideIt)
{
    const auto dial = SheetLayout::dialBounds();
    EXPECT_EQ (dial.getWidth(), dial.getHeight());
    // Controls 17 and 16 are the two halves of the dial. Their union is the whole dial, and 17
    // ends exactly where 16 begins, with 17 on top.
    EXPECT_EQ (SheetLayout::controlBounds (17).getUnion (SheetLayout::controlBounds (16)), dial);
    EXPECT_EQ (SheetLayout::controlBounds (17).getBottom(), SheetLayout::controlBounds (16).getY());

    for (int cid : labelledControls())
        EXPECT_FALSE (SheetLayout::labelBounds (cid).intersects (dial)) << cid;
    for (const auto& p : surfacePlaces())
    {
        // The two halves are skipped because they make up the dial.
        if (p.cid != 16 && p.cid != 17)
        {
            EXPECT_FALSE (SheetLayout::controlBounds (p.cid).intersects (dial)) << p.cid;
        }
    }
    for (const auto& c : SheetLayout::captions())
        EXPECT_FALSE (c.box.intersects (dial)) << c.text;

    // The labels of 16 and 17 lie left of the dial, each centred vertically within the span of its
    // own half.
    for (int cid : { 16, 17 })
    {
        const auto label = SheetLayout::labelBounds (cid), half = SheetLayout::controlBounds (cid);
        EXPECT_LE (label.getRight(), dial.getX()) << cid;
        EXPECT_TRUE (label.getCentreY() > half.getY() && label.getCentreY() < half.getBottom()) << cid;
    }
}

// Every caption prints whole, on one line at its font, inside its box and off every label
// and other caption; the octave pair's one caption spans both buttons.
TEST (SheetLayout, CaptionsAreNeverSplit)
{
    const auto& captions = SheetLayout::captions();
    const auto font = SheetLayout::captionFont();
    for (const auto& c : captions)
    {
        SCOPED_TRACE (c.text);
        // Four units of width are left spare, so a caption measured at its font never runs to the
        // edges of its box.
        EXPECT_LE (font.getStringWidthFloat (c.text), c.box.getWidth() - 4.0f);
        EXPECT_LE (font.getHeight(), c.box.getHeight());
        for (int cid : labelledControls())
            EXPECT_FALSE (c.box.intersects (SheetLayout::labelBounds (cid))) << "label of " << cid;
        for (const auto& other : captions)
            EXPECT_TRUE (&other == &c || ! c.box.intersects (other.box)) << other.text;
    }

    juce::StringArray texts;
    for (const auto& c : captions)
        texts.add (c.text);
    // The caption must not be split into "<Oct" and "ave>"; there must be one "<Octave>" whose box
    // spans the centres of controls 42 and 43.
    EXPECT_FALSE (texts.contains ("<Oct"));
    EXPECT_FALSE (texts.contains ("ave>"));
    ASSERT_TRUE (texts.contains ("<Octave>"));
    // The texts were added in the same order as the captions, so the two share indexes.
    const auto& octave = captions[(size_t) texts.indexOf ("<Octave>")];
    for (int cid : { 42, 43 })
        EXPECT_TRUE (octave.box.getHorizontalRange().contains (SheetLayout::controlBounds (cid).getCentreX())) << cid;
    for (const char* caption : { "R", "Loop", "Master", "Tran", "Sustain", "Express", "Mod", "Pitch" })
        EXPECT_TRUE (texts.contains (caption)) << caption;
}

// The longest names of every mode included: each fits its box whole, at a readable size.
TEST (SheetLayout, EveryNameAControlMayShowFitsItsLabelInWholeWords)
{
    // Each label is tried as it is and again with a second line naming a two-digit channel, the
    // longest channel line a label can get.
    for (int mode = 0; mode < CtMode::numSelectable; ++mode)
        for (int cid : labelledControls())
        {
            const auto box = SheetLayout::labelBounds (cid);
            for (const auto& label : possibleLabels (mode, cid))
                for (const auto& text : { label, label + "\nChannel 16" })
                    EXPECT_TRUE (SheetLayout::fitText (text, box).fits) << "mode " << mode << " cid " << cid << " \"" << text << "\"";
        }

    // Text too long for any box is squeezed into it, never past it.
    const auto tooLong = SheetLayout::fitText (juce::String::repeatedString ("Name ", 40), SheetLayout::labelBounds (3));
    // 200 characters cannot fit any label box, so fits is false even though the text is still
    // squeezed inside the box.
    EXPECT_FALSE (tooLong.fits);
}

TEST (SheetLayout, NamelessSettingsAreLabelledWithTheirMessage)
{
    // A name that is empty or "--" falls back to the message itself: pitch bend, "CC 3" or "Note
    // 120". A real name such as " C(4)" is printed with its leading space trimmed.
    EXPECT_EQ (SheetLayout::labelTextOf ({ 20, "Fader", CtType::pitch, 1, -1, "" }), "Pitch Bend");
    EXPECT_EQ (SheetLayout::labelTextOf ({ 3, "Stop", CtType::cc, 1, 3, "--" }), "CC 3");
    EXPECT_EQ (SheetLayout::labelTextOf ({ 3, "Stop", CtType::note, 1, 120, "" }), "Note 120");
    EXPECT_EQ (SheetLayout::labelTextOf ({ 3, "Stop", CtType::note, 1, 60, " C(4)" }), "C(4)");
}

// Paper gets the names without the lists' marks, and the channel where it is not the one the
// heading names.
TEST (SheetLayout, LabelsPrintNamesWithoutMarksAndTheUnusualChannel)
{
    // A '*' mark is printed as a space, and a leading space is trimmed; names without marks print
    // unchanged.
    const std::pair<const char*, const char*> names[] = {
        { "Hold Pedal #1*(GM)", "Hold Pedal #1 (GM)" }, { "Non-RPN*Param LSB(GS)", "Non-RPN Param LSB(GS)" },
        { "All Sound Off*(GS)", "All Sound Off (GS)" }, { " C(4)", "C(4)" }, { "Vol.2", "Vol.2" }, { "--", "--" } };
    for (auto [name, printed] : names)
        EXPECT_EQ (SheetLayout::printableName (name), printed) << name;

    // The second argument is the sheet's usual channel. A control on any other channel gets a
    // "\nChannel N" line, so cc 71 on channel 10 gains it under usual channel 1 and loses it under
    // 10.
    EXPECT_EQ (SheetLayout::labelTextOf ({ 32, "Sustain", CtType::cc, 1, 64, "Hold Pedal #1*(GM)" }, 1), "Hold Pedal #1 (GM)");
    EXPECT_EQ (SheetLayout::labelTextOf ({ 1, "R", CtType::cc, 10, 71, "Sound Timbre" }, 1), "Sound Timbre\nChannel 10");
    EXPECT_EQ (SheetLayout::labelTextOf ({ 1, "R", CtType::cc, 10, 71, "Sound Timbre" }, 10), "Sound Timbre");
    EXPECT_EQ (SheetLayout::labelTextOf ({ 1, "R", CtType::cc, 1, 3, "--" }, 10), "CC 3\nChannel 1");

    auto controls = summariseControls (CtMap (CtMode (CtMode::userDefined)));
    EXPECT_EQ (SheetLayout::usualChannel (controls), 1);
    // The first 12 controls are set to channel 10. The remaining 11 take i % 16 + 1, which gives
    // 13 to 16 and then 1 to 7, each only once, so 10 is the most common.
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i].channel = i < 12 ? 10 : (int) i % 16 + 1;
    EXPECT_EQ (SheetLayout::usualChannel (controls), 10);
    controls.resize (2);
    controls[0].channel = 7;
    controls[1].channel = 3;
    // With a tie between 7 and 3, the lower channel, 3, is chosen.
    EXPECT_EQ (SheetLayout::usualChannel (controls), 3); // the lowest of equals
}

TEST_F (Sheets, ShowListsTheMappedControlsWithTheNamesTheEditorShows)
{
    const auto factory = velmo ({ "show" });
    EXPECT_EQ (factory.code, 0);
    // Each line gives caption, type, channel, number and name, separated by tabs and listed in
    // control order; the pitch fader has number -1 and no name.
    const auto lines = factory.outLines();
    ASSERT_EQ (lines.size(), 23);
    EXPECT_EQ (lines[0], "R\tnote\t1\t74\tRead");
    EXPECT_EQ (lines[2], "Stop\tnote\t1\t93\tStop");
    EXPECT_EQ (lines[15], "Jog Button\tnote\t1\t32\tMon1");
    EXPECT_EQ (lines[16], "Jog Wheel\tcc\t1\t16\tGp Control #1");
    EXPECT_EQ (lines[17], "Fader\tpitch\t1\t-1\t");
    EXPECT_EQ (lines[18], "Keys\tnote\t1\t0\tOctave 0");
    EXPECT_EQ (lines[19], "Sustain\tcc\t1\t64\tHold Pedal #1*(GM)");
    EXPECT_EQ (lines[22], "Mod\tcc\t1\t1\tModulation(GM)");

    // Each mode names its own numbers: Pro Tools cc 10 on SOLO is "Pan.2", and Reason's note 89 on
    // ">>" is "Loop".
    EXPECT_EQ (velmo ({ "show", "--mode", "Pro Tools" }).outLines()[9], "SOLO\tcc\t1\t10\tPan.2");
    EXPECT_EQ (velmo ({ "show", "--mode", "Reason" }).outLines()[4], ">>\tnote\t1\t89\tLoop");
    // A HUI number no function stands for has no name, as the selector shows no item.
    auto proTools = CtMap (CtMode (CtMode::proTools)).getState();
    // Control 1, which is R, is moved to cc 60 in the Pro Tools map and saved, so show lists it
    // with an empty name.
    CtMap (proTools).getControlById (1).setProperty (Tags::value, 60, nullptr);
    ASSERT_TRUE (path ("hui.velmo").replaceWithText (proTools.toXmlString()));
    const auto hui = velmo ({ "show", "--file", path ("hui.velmo").getFullPathName() }).outLines();
    EXPECT_EQ (hui[0], "R\tcc\t1\t60\t");
    EXPECT_EQ (hui[16], "Jog Wheel\tcc\t1\t0\t");
    EXPECT_EQ (velmo ({ "show", "--mode", "Logic" }).outLines()[1], "W\tnote\t1\t75\tWrite");

    const auto edited = velmo ({ "show", "--file", editedMap().getFullPathName() });
    EXPECT_EQ (edited.code, 0);
    EXPECT_EQ (edited.outLines()[2], "Stop\tcc\t1\t7\tVolume*(GM)");
    EXPECT_EQ (edited.outLines()[18], "Keys\tnote\t1\t0\tOctave +2");

    const auto both = velmo ({ "show", "--mode", "Logic", "--file", editedMap().getFullPathName() });
    // Giving both --file and --mode is a usage error, exit code 2; a file that cannot be loaded is
    // reported with its path and the loader's message.
    EXPECT_EQ (both.code, 2);
    EXPECT_EQ (both.err, "velmo: give --file or --mode, not both\n");
    EXPECT_EQ (velmo ({ "show", "--file", path ("missing.velmo").getFullPathName() }).err,
               "velmo: cannot load map: " + path ("missing.velmo").getFullPathName() + ": Could not load mapping data\n");
}

TEST_F (Sheets, SheetDrawsEachLabelInItsBoxAndOnlyThere)
{
    const auto factoryFile = path ("factory.png"), editedFile = path ("edited.png");
    // Model names are matched without regard to case: "tessel 8" and "Tessel 8" both work.
    ASSERT_EQ (velmo ({ "sheet", "--mode", "User Defined", "--model", "tessel 8", "--out", factoryFile.getFullPathName() }).code, 0);
    ASSERT_EQ (velmo ({ "sheet", "--file", editedMap().getFullPathName(), "--model", "Tessel 8", "--out", editedFile.getFullPathName() }).code, 0);

    const auto factory = load (factoryFile), edited = load (editedFile);
    ASSERT_TRUE (factory.isValid());
    EXPECT_EQ (factory.getBounds(), juce::Rectangle<int> (SheetLayout::width, SheetLayout::height));

    // The edited controls' labels changed, and nothing else did but the subtitle.
    const auto heading = juce::Rectangle<int> (0, 0, SheetLayout::width, 200);
    for (int cid : labelledControls())
    {
        const auto box = SheetLayout::labelBounds (cid).toNearestInt();
        EXPECT_GT (darkPixels (factory, box), 50) << cid; // text was drawn
        // Only the labels of control 3 (Stop) and control 31 (the keys) may differ between the
        // factory sheet and the edited one.
        EXPECT_EQ (samePixels (factory, edited, box), cid != 3 && cid != 31) << cid;
    }
    // Everything below the heading, minus those two label boxes, must match pixel for pixel.
    auto rest = juce::RectangleList<int> (factory.getBounds().withTrimmedTop (heading.getBottom()));
    for (int cid : { 3, 31 })
        rest.subtract (SheetLayout::labelBounds (cid).toNearestInt());
    for (auto& area : rest)
        EXPECT_TRUE (samePixels (factory, edited, area)) << area.toString();

    // The model's own picture.
    const auto otherModel = path ("tessel3.png");
    // With no --model given, the keys' area differs from the Tessel 8 sheet, which shows that the
    // model chooses the picture drawn.
    ASSERT_EQ (velmo ({ "sheet", "--mode", "User Defined", "--out", otherModel.getFullPathName() }).code, 0);
    EXPECT_FALSE (samePixels (factory, load (otherModel), SheetLayout::controlBounds (31).toNearestInt()));
}

TEST_F (Sheets, SheetRefusesWhatItCannotUseAndLeavesNoFileBehind)
{
    const auto out = path ("sheet.png").getFullPathName();
    const auto unknown = velmo ({ "sheet", "--model", "Tessel 9", "--out", out });
    // Exit code 2 is for arguments the command rejects: an unknown model, a missing --out, both
    // --file and --mode, or a wrong extension. Code 1 is for failures while running, such as a map
    // that cannot be loaded or a file that cannot be written.
    EXPECT_EQ (unknown.code, 2);
    EXPECT_EQ (unknown.err, "velmo: unknown model \"Tessel 9\"; the models are \"Tessel 3\", \"Tessel 4\", "
                            "\"Tessel 5\", \"Tessel 6\", \"Tessel 8\"\n");
    EXPECT_EQ (velmo ({ "sheet", "--mode", "Logic" }).err, "velmo: sheet needs --out FILE.png\n");
    EXPECT_EQ (velmo ({ "sheet", "--mode", "Logic", "--file", out, "--out", out }).code, 2);
    EXPECT_EQ (velmo ({ "sheet", "--file", path ("missing.velmo").getFullPathName(), "--out", out }).code, 1);

    const auto underAFile = path ("plain").getChildFile ("sheet.png");
    // The parent "plain" is made an ordinary file, so writing beneath it fails with "Not a
    // directory".
    ASSERT_TRUE (path ("plain").replaceWithText ("not a folder"));
    const auto unwritable = velmo ({ "sheet", "--out", underAFile.getFullPathName() });
    EXPECT_EQ (unwritable.code, 1);
    EXPECT_EQ (unwritable.err, "velmo: cannot write sheet: " + underAFile.getFullPathName() + ": Not a directory\n");
    // The only entry left in the folder is "plain" itself; the failed write left nothing behind.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // Only pictures: whatever the extension, nothing else is written.
    for (auto name : { "sheet.txt", "sheet.png.txt", "sheet", "sheet.jpeg" })
    {
        const auto other = velmo ({ "sheet", "--mode", "Logic", "--out", path (name).getFullPathName() });
        EXPECT_EQ (other.code, 2) << name;
        EXPECT_EQ (other.err, "velmo: --out takes a .png or .jpg file, not \"" + path (name).getFullPathName() + "\"\n");
    }
    // None of the rejected extensions wrote anything either, so the folder still holds only
    // "plain".
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (Sheets, SheetWritesPngOrJpegAsTheNameSays)
{
    // Reads at most the first four bytes of the file as uppercase hex separated by spaces; a
    // shorter file gives fewer bytes.
    const auto magicOf = [] (const juce::File& f)
    {
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        return juce::String::toHexString (bytes.getData(), juce::jmin ((int) bytes.getSize(), 4)).toUpperCase();
    };
    // The extension decides the format regardless of case, and mode names are matched without
    // regard to case too ("logic").
    ASSERT_EQ (velmo ({ "sheet", "--mode", "Logic", "--model", "tessel 5", "--out", path ("a.PNG").getFullPathName() }).code, 0);
    ASSERT_EQ (velmo ({ "sheet", "--mode", "logic", "--out", path ("a.Jpg").getFullPathName() }).code, 0);
    // "89 50 4E 47" is the start of the PNG signature, and "FF D8 FF" starts a JPEG.
    EXPECT_EQ (magicOf (path ("a.PNG")), "89 50 4E 47");
    EXPECT_TRUE (magicOf (path ("a.Jpg")).startsWith ("FF D8 FF"));
    const auto jpeg = juce::ImageFileFormat::loadFrom (path ("a.Jpg"));
    // Both formats render the sheet at the same size.
    EXPECT_EQ (jpeg.getBounds(), juce::ImageFileFormat::loadFrom (path ("a.PNG")).getBounds());
}
