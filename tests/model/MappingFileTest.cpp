#include "Arrays.h"
#include "EntityBomb.h"
#include "Messages.h"
#include "StoreSnapshot.h"
#include "VantryImpl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Each test starts from the store as start-up builds it and gives back what it found.
struct Files : ::testing::Test
{
    StoreSnapshot saved;
    Vantry& store = *Vantry::getInstance();
    juce::File dir = juce::File::createTempFile ("velmo-files");

    void SetUp() override
    {
        resetStoreToStartState();
        ASSERT_TRUE (dir.createDirectory());
    }

    void TearDown() override
    {
        saved.restore();
        dir.setReadOnly (false, true);
        dir.deleteRecursively();
    }

    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto f = dir.getChildFile (name);
        EXPECT_TRUE (f.replaceWithText (text));
        return f;
    }

    juce::File mapFile (const juce::String& controls, const juce::String& rootAttributes = "mode=\"Cubase\"")
    {
        return write ("map.velmo", "<map " + rootAttributes + "><controls>" + controls + "</controls></map>");
    }

    static juce::String currentXml() { return Vantry::getInstance()->getCurrentMap().getState().toXmlString(); }

    // Everything a failed load must leave alone.
    static juce::String wholeState()
    {
        juce::MemoryBlock image;
        image.append (piano.data(), piano.size());
        for (auto& row : suExPiMo)
            image.append (row.data(), row.size());
        for (auto& row : ud)
            image.append (row.data(), row.size());
        image.append (preSend.data(), preSend.size());
        auto& impl = Vantry::getInstance()->getImpl();
        return impl.modes.toXmlString() + image.toBase64Encoding() + juce::String (impl.productId)
               + juce::String (impl.currentMode.getType());
    }
};

// What a send carries: the header (product id, flags, mode) and the 142 image bytes, as hex.
juce::String sentBytes()
{
    auto& store = *Vantry::getInstance();
    const auto start = Messages::makeStart (foldProductId (store.getPID()), store.getCurrentCtMode());
    const auto image = Messages::imageBytes();
    return juce::String::toHexString (start.getRawData(), start.getRawDataSize()) + " | "
           + juce::String::toHexString (image.data(), (int) image.size());
}

juce::String formattedXml (const juce::ValueTree& tree)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    return tree.createXml()->toString (format);
}
} // namespace

// A preset saved without touching anything must give the keyboard exactly its fresh set-up.
TEST_F (Files, SavedFactoryMapOfEachModeLoadsBackAsTheSameXmlAndTheFreshImage)
{
    for (int m = 0; m < CtMode::numSelectable; ++m)
    {
        SCOPED_TRACE (m);
        resetStoreToStartState();
        store.setPID ((qavlo::PID_S) 101);
        store.setCtMode (CtMode (m));
        const auto expected = currentXml();
        const auto freshImage = sentBytes();
        const auto file = dir.getChildFile ("mode" + juce::String (m) + ".velmo");
        ASSERT_TRUE (store.saveCurrentMapping (file).wasOk());
        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<map "));
        EXPECT_EQ (text, formattedXml (store.getCurrentMap().getState()));

        store.setCtMode (CtMode ((m + 1) % CtMode::numSelectable));
        ASSERT_TRUE (store.openFile (file).wasOk());
        EXPECT_EQ (store.getCurrentCtMode().getType(), m);
        EXPECT_EQ (currentXml(), expected);
        EXPECT_EQ (sentBytes(), freshImage);
    }
    EXPECT_EQ (store.getImpl().modes.getNumChildren(), 8);
}

// Files written before the keys' factory settings and the pedals' numbers were part of every
// map: no piano settings, 0 as the pedals' and wheels' numbers. They load as they always
// did, except that the keys now play as the keyboard ships instead of four octaves down.
TEST_F (Files, FileWrittenByTheOldRulesLoadsAsDocumented)
{
    for (int m : { (int) CtMode::cubase, (int) CtMode::proTools, (int) CtMode::userDefined })
    {
        SCOPED_TRACE (m);
        resetStoreToStartState();
        store.setCtMode (CtMode (m));
        auto oldMap = store.getCurrentMap().getState().createCopy();
        for (int cid = 32; cid <= 35; ++cid)
            CtMap (oldMap).getControlById (cid).setProperty (Tags::value, 0, nullptr);
        const auto file = write ("old.velmo", oldMap.toXmlString());

        // The documented result: the fresh image with 0 as the four pedal-and-wheel numbers.
        auto expected = suExPiMo0;
        for (auto& record : expected)
            record[2] = 0;
        const auto freshUd = ud;

        store.setCtMode (CtMode::nuendo);
        ASSERT_TRUE (store.openFile (file).wasOk());
        EXPECT_EQ (piano, piano0);
        EXPECT_EQ (suExPiMo, expected);
        EXPECT_EQ (ud, freshUd); // the fader's -1 leaves its row's number alone
        EXPECT_EQ (flagsByte(), 0);
    }
}

TEST_F (Files, LoadingLogicWhileCubaseIsCurrentReplacesOnlyLogic)
{
    store.setCtMode (CtMode (CtMode::logic));
    const auto logicFile = dir.getChildFile ("logic.velmo");
    ASSERT_TRUE (store.saveCurrentMapping (logicFile).wasOk());

    store.setCtMode (CtMode (CtMode::cubase));
    store.getCurrentMap().getControlById (4).setProperty (Tags::value, 33, nullptr);
    ASSERT_TRUE (store.openFile (logicFile).wasOk());

    auto& modes = store.getImpl().modes;
    EXPECT_EQ (store.getCurrentCtMode().getType(), (int) CtMode::logic);
    EXPECT_EQ (modes.getProperty (Tags::current).toString(), "Logic");
    EXPECT_EQ (modes.getChild (2), store.getCurrentMap().getState()); // in Logic's place
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ (modes.getChild (m).getProperty (Tags::mode).toString(), CtMode::slugForType (m));

    // The loaded tree is the live map from now on.
    store.getCurrentMap().getControlById (1).setProperty (Tags::value, 7, nullptr);
    EXPECT_EQ ((int) store.getImpl().findMode (CtMode (CtMode::logic)).getChildWithName (Tags::controls).getChild (0).getProperty (Tags::value), 7);

    store.setCtMode (CtMode (CtMode::cubase));
    EXPECT_EQ ((int) store.getCurrentMap().getControlById (4).getProperty (Tags::value), 33);
}

TEST_F (Files, LoadWritesKeysPedalsWheelsAndFaderIntoTheImage)
{
    const auto before = suExPiMo;
    flagsByte() = fadOpFlag | btnToggFlag;
    ASSERT_TRUE (store.openFile (mapFile ("<control id=\"31\" chan=\"3\" curve=\"2\" octave=\"8\" transposition=\"4\"/>"
                                          "<control id=\"32\" type=\"cc\" chan=\"2\" value=\"64\" sustain=\"1\"/>"
                                          "<control id=\"34\" type=\"pitch\" chan=\"16\" value=\"5\" othervalue=\"0\"/>"
                                          "<control id=\"35\" type=\"program\" chan=\"1\" value=\"200\"/>"
                                          "<control id=\"20\" fader-operating-mode=\"1\"/>",
                                          "mode=\"Cubase\" btntogg=\"1\""))
                     .wasOk());

    EXPECT_EQ (piano, (PianoRecord { 0x92, 8, 8, 2, 0xF1 }));
    EXPECT_EQ (suExPiMo[0], (PedalRecord { 0x0B, 0xB1, 0x40, 127, 0, before[0][5] })); // released
    EXPECT_EQ (suExPiMo[2], (PedalRecord { 0x1E, 0xEF, 5, 0, before[2][4], before[2][5] })); // no return
    EXPECT_EQ (suExPiMo[3], (PedalRecord { 0x1C, 0xC0, 200, before[3][3], before[3][4], before[3][5] }));
    EXPECT_EQ (flagsByte() & fadOpFlag, 0);
    EXPECT_EQ (flagsByte() & btnToggFlag, 0);
    EXPECT_EQ ((int) store.getCurrentMap().getState().getProperty (Tags::btntogg), 1);
}

TEST_F (Files, MissingAttributesAndControlsLoadAsDefaults)
{
    // No btntogg, no keys control, no pedals, no fader: every one reads as its default.
    ASSERT_TRUE (store.openFile (write ("bare.velmo", "<map mode=\"Cubase\"/>")).wasOk());

    EXPECT_EQ (piano, piano0); // keys settings left out play as the keyboard ships
    for (size_t row = 0; row < 4; ++row)
    {
        EXPECT_EQ (suExPiMo[row][0] & 0x0F, 9);
        EXPECT_EQ (suExPiMo[row][1], 0x90);
        EXPECT_EQ (suExPiMo[row][2], 0);
        EXPECT_EQ (suExPiMo[row][3], suExPiMo0[row][3]) << row; // no polarity, no return flag
        EXPECT_EQ (suExPiMo[row][4], suExPiMo0[row][4]) << row;
    }
    EXPECT_EQ (flagsByte(), fadOpFlag | btnToggFlag);
    EXPECT_EQ ((int) store.getCurrentMap().getState().getProperty (Tags::btntogg), 0);
}

TEST_F (Files, NumbersOutOfEveryRangeLoadAsBytesWithoutOverflow)
{
    // 2147483648 reads as the lowest int; the status bytes keep their message type whatever
    // the channel, and every other field takes the number's low byte.
    ASSERT_TRUE (store.openFile (mapFile ("<control id=\"31\" chan=\"2147483648\" curve=\"-1\" octave=\"300\""
                                          " transposition=\"2147483647\"/>"
                                          "<control id=\"32\" type=\"cc\" chan=\"0\" value=\"-1\"/>"
                                          "<control id=\"33\" type=\"cc\" chan=\"17\" value=\"2147483647\"/>"
                                          "<control id=\"20\" fader-operating-mode=\"-7\"/>",
                                          "mode=\"User Defined\" btntogg=\"99\""))
                     .wasOk());

    EXPECT_EQ (piano, (PianoRecord { 0x9F, 0x2C, 0x03, 0xFF, 0xF1 }));
    EXPECT_EQ (suExPiMo[0][1], 0xBF);
    EXPECT_EQ (suExPiMo[0][2], 0xFF);
    EXPECT_EQ (suExPiMo[1][1], 0xB0);
    EXPECT_EQ (suExPiMo[1][2], 0xFF);
    EXPECT_EQ (flagsByte(), 0);

    // The loaded tree is the live map: resetting and grouping it must cope with it too.
    juce::Array<juce::ValueTree> buttons, pedals, knobs, faders, pianos;
    auto controls = store.getCurrentMap().getState().getChildWithName (Tags::controls);
    controls.appendChild (juce::ValueTree (Tags::control).setProperty (Tags::id, "2147483647", nullptr), nullptr);
    controls.appendChild (juce::ValueTree (Tags::control).setProperty (Tags::id, "-2147483647", nullptr), nullptr);
    store.getCurrentMap().getControls (buttons, pedals, knobs, faders, pianos);
    juce::StringArray ids; // the file's controls carry no kind, so all count as buttons
    for (auto& b : buttons)
        ids.add (b.getProperty (Tags::id).toString());
    EXPECT_EQ (ids.joinIntoString (","), "-2147483647,20,31,32,33,2147483647");
    store.getCurrentMap().reset();
    EXPECT_EQ (ud, cb0);
}

TEST_F (Files, OnlyAUserDefinedMapWritesTheButtonKnobAndFaderRows)
{
    const auto factory = ud;
    const juce::String controls = "<control id=\"5\" type=\"program\" chan=\"4\" value=\"12\"/>"
                                  "<control id=\"17\" type=\"cc\" chan=\"1\" value=\"60\" clockwise=\"1\"/>"
                                  "<control id=\"18\" type=\"cc\" chan=\"9\" value=\"61\"/>"
                                  "<control id=\"19\" type=\"cc\" chan=\"2\" value=\"62\"/>"
                                  "<control id=\"20\" type=\"pitch\" chan=\"3\" value=\"-1\"/>";
    ASSERT_TRUE (store.openFile (mapFile (controls)).wasOk());
    EXPECT_EQ (ud, factory);

    ASSERT_TRUE (store.openFile (mapFile (controls, "mode=\"User Defined\"")).wasOk());
    EXPECT_EQ (store.getCurrentCtMode().getType(), (int) CtMode::userDefined);
    EXPECT_EQ (ud[5], (ButtonRecord { 0x0C, 0xC3, 12, factory[5][3], factory[5][4] }));
    EXPECT_EQ (ud[17], (ButtonRecord { 0x0B, 0xB0, 60, 0x80, 0x00 }));
    EXPECT_EQ (ud[18], (ButtonRecord { 0x0B, 0xB8, 61, factory[18][3], factory[18][4] }));
    EXPECT_EQ (ud[19], (ButtonRecord { 0x0B, 0xB1, 62, factory[19][3], factory[19][4] })); // no clockwise given
    EXPECT_EQ (ud[20], (ButtonRecord { 0x0E, 0xE2, 28, factory[20][3], factory[20][4] })); // -1: no number
    EXPECT_EQ (ud[1], (ButtonRecord { 0x09, 0x90, 0, factory[1][3], factory[1][4] })); // missing control
    EXPECT_EQ (ud[0], factory[0]);
    for (size_t row = 21; row < 23; ++row)
        EXPECT_EQ (ud[row], factory[row]) << row;

    // A fader number in 0 to 127 is the fader's; any other keeps the row's number. Text that
    // is no number reads as 0, as everywhere in a file.
    for (auto [value, expected] : { std::pair { "0", 0 }, { "127", 127 }, { "128", 9 }, { "-2", 9 }, { "x", 0 } })
    {
        ud[20][2] = 9;
        ASSERT_TRUE (store.openFile (mapFile (juce::String ("<control id=\"20\" value=\"") + value + "\"/>",
                                              "mode=\"User Defined\""))
                         .wasOk());
        EXPECT_EQ (ud[20][2], expected) << value;
    }
}

TEST_F (Files, LoadReappliesTheStoresProductIdNotTheFiles)
{
    const auto file = mapFile ("", "mode=\"Logic\" pid=\"130\"");
    ASSERT_TRUE (store.openFile (file).wasOk());
    EXPECT_EQ (store.getPID(), 0); // never set before
    EXPECT_EQ ((int) store.getImpl().modes.getProperty (Tags::pid), 0);

    store.setPID ((qavlo::PID_S) 110);
    ASSERT_TRUE (store.openFile (file).wasOk());
    EXPECT_EQ (store.getPID(), 110);
}

TEST_F (Files, ModeTextThatOnlyResemblesASlugGetsTheSlug)
{
    struct Case
    {
        const char* modeText;
        int loadsAs;
        const char* unknownMode; // what the store reports as naming no known mode
    };
    for (auto c : { Case { "  Logic ", CtMode::logic, "" }, Case { "Pro Tools\t", CtMode::proTools, "" },
                    Case { "Cubase", CtMode::cubase, "" }, Case { "Cubase 12", CtMode::cubase, "Cubase 12" },
                    Case { " Reaper ", CtMode::cubase, "Reaper" }, Case { "logic", CtMode::cubase, "logic" } })
    {
        SCOPED_TRACE (c.modeText);
        store.setCtMode (CtMode (CtMode::nuendo));
        juce::String unknownMode = "left over";
        ASSERT_TRUE (store.openFile (mapFile ("", juce::String ("mode=\"") + c.modeText + "\""), &unknownMode).wasOk());
        EXPECT_EQ (unknownMode, c.unknownMode);

        const auto slug = CtMode::slugForType (c.loadsAs);
        auto& impl = store.getImpl();
        EXPECT_EQ (store.getCurrentCtMode().getType(), c.loadsAs);
        EXPECT_TRUE (impl.currentMap.isValid());
        EXPECT_EQ (impl.currentMap.getProperty (Tags::mode).toString(), slug);
        EXPECT_EQ (impl.findMode (CtMode (c.loadsAs)), impl.currentMap);
        EXPECT_EQ (impl.modes.getChild (c.loadsAs), impl.currentMap);

        // The mode left keeps its map, and so does the loaded one when it is left and chosen again.
        store.setCtMode (CtMode (CtMode::nuendo));
        store.setCtMode (CtMode (c.loadsAs));
        EXPECT_TRUE (impl.currentMap.isValid());
    }
}

TEST_F (Files, RefusedFilesChangeNothing)
{
    store.setPID ((qavlo::PID_S) 103);
    store.getCurrentMap().getControlById (2).setProperty (Tags::value, 44, nullptr);
    const auto before = wholeState();

    auto unreadable = dir.getChildFile ("folder.velmo");
    ASSERT_TRUE (unreadable.createDirectory());
    // Reading a FIFO blocks until a writer comes; a device may never end.
    const auto fifo = dir.getChildFile ("fifo.velmo");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto linkToFifo = dir.getChildFile ("link.velmo");
    ASSERT_TRUE (fifo.createSymbolicLink (linkToFifo, true));
    const juce::File files[] = {
        fifo,
        linkToFifo,
        juce::File ("/dev/zero"),
        dir.getChildFile ("missing.velmo"),
        write ("empty.velmo", ""),
        write ("text.velmo", "not a mapping"),
        write ("broken.velmo", "<map mode=\"Logic\"><controls>"),
        unreadable,
        mapFile ("<control id=\"32\" type=\"cc\"/>", ""),      // no mode
        mapFile ("<control id=\"32\" type=\"cc\"/>", "mode=\"\""), // empty mode
        mapFile ("<control id=\"32\" type=\"cc\"/>", "mode=\"   \""),
    };
    for (auto& f : files)
    {
        SCOPED_TRACE (f.getFileName());
        const auto result = store.openFile (f);
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data");
        EXPECT_EQ (wholeState(), before);
    }
}

TEST_F (Files, ADocumentTypeDeclarationReadsNoOtherFile)
{
    // Were the named file read, the entity would make this a Logic map.
    write ("other.dtd", "<!ENTITY m \"Logic\">");
    const auto file = write ("typed.velmo", "<?xml version=\"1.0\"?>\n<!DOCTYPE map SYSTEM \"other.dtd\">\n"
                                            "<map mode=\"&m;\"/>");
    store.setCtMode (CtMode (CtMode::nuendo));
    const auto logicBefore = store.getImpl().findMode (CtMode (CtMode::logic)).toXmlString();
    store.openFile (file);
    EXPECT_NE (store.getCurrentCtMode().getType(), (int) CtMode::logic);
    EXPECT_EQ (store.getImpl().findMode (CtMode (CtMode::logic)).toXmlString(), logicBefore);
}

// Files that froze, crashed or overran the old parser, and their kin. Each either loads as the
// mode it names or is refused, quickly and without any change.
TEST_F (Files, HostileFilesLoadOrAreRefused)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<map>";
    // 10^9 copies of the mode if expanded.
    const auto bomb = entityBombDeclaration ("map", "Logic", 9) + "<map mode=\"&e9;\"/>";

    struct Case
    {
        const char* what;
        std::string bytes;
        int loadsAs; // -1: refused
    };
    const Case cases[] = {
        { "instruction then text", "<map><?x?>a</map>", -1 },
        { "instruction then text, with a mode", "<map mode=\"Logic\"><?x?>a</map>", CtMode::logic },
        { "entity naming an undefined one", "<!DOCTYPE map [<!ENTITY a \"&xa;\">]><map mode=\"&a;\"/>", -1 },
        { "unfinished character reference", "<m>&#x", -1 },
        { "internal entity", "<!DOCTYPE map [<!ENTITY l \"Reason\">]><map mode=\"&l;\"/>", CtMode::reason },
        { "invalid UTF-8", "<map mode=\"Logic\" x=\"\xc0\xbb\"/>", -1 },
        { "100 000 levels", deep, -1 },
        { "entity bomb", bomb, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        store.setCtMode (CtMode (CtMode::nuendo));
        const auto before = wholeState();
        const auto file = dir.getChildFile ("hostile.velmo");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        const auto result = store.openFile (file);
        if (c.loadsAs < 0)
        {
            EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data");
            EXPECT_EQ (wholeState(), before);
        }
        else
        {
            EXPECT_TRUE (result.wasOk());
            EXPECT_EQ (store.getCurrentCtMode().getType(), c.loadsAs);
        }
    }

    // 100 MB that take no disk space.
    const auto huge = write ("huge.velmo", "<map mode=\"Logic\">");
    ASSERT_TRUE (huge.getSize() > 0 && truncate (huge.getFullPathName().toRawUTF8(), 100 * 1024 * 1024) == 0);
    EXPECT_EQ (store.openFile (huge).getErrorMessage(), "Could not load mapping data");
}

TEST_F (Files, SaveReplacesAnExistingFileWhole)
{
    const auto file = write ("old.velmo", juce::String::repeatedString ("old mapping ", 20000));
    ASSERT_TRUE (store.saveCurrentMapping (file).wasOk());
    EXPECT_EQ (file.loadFileAsString(), formattedXml (store.getCurrentMap().getState()));
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // Saving through a link writes the file it names and keeps the link.
    const auto link = dir.getChildFile ("link.velmo");
    ASSERT_TRUE (file.createSymbolicLink (link, true));
    store.setCtMode (CtMode (CtMode::reason));
    ASSERT_TRUE (store.saveCurrentMapping (link).wasOk());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (file.loadFileAsString(), formattedXml (store.getCurrentMap().getState()));
}

TEST_F (Files, SaveKeepsPermissionsAndFollowsEveryLink)
{
    const auto expected = [] { return formattedXml (Vantry::getInstance()->getCurrentMap().getState()); };
    const auto modeOf = [] (const juce::File& f)
    {
        struct stat s {};
        return stat (f.getFullPathName().toRawUTF8(), &s) == 0 ? (int) (s.st_mode & 07777) : -1;
    };

    // Saving over a private preset keeps it private, and so on for any permission bits.
    for (int mode : { 0600, 0640, 0604, 0755 })
    {
        const auto file = write ("private.velmo", "old");
        ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        ASSERT_TRUE (store.saveCurrentMapping (file).wasOk());
        EXPECT_EQ (modeOf (file), mode);
        EXPECT_EQ (file.loadFileAsString(), expected());
    }

    // A chain of links, one of them relative, ends at the file that gets the text; the links stay.
    ASSERT_TRUE (dir.getChildFile ("sub").createDirectory());
    const auto real = write ("sub/real.velmo", "old");
    const auto middle = dir.getChildFile ("middle.velmo");
    const auto first = dir.getChildFile ("first.velmo");
    ASSERT_EQ (symlink ("sub/real.velmo", middle.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (middle.createSymbolicLink (first, true));
    store.setCtMode (CtMode (CtMode::reason));
    ASSERT_TRUE (store.saveCurrentMapping (first).wasOk());
    EXPECT_EQ (real.loadFileAsString(), expected());
    EXPECT_TRUE (first.isSymbolicLink() && middle.isSymbolicLink());

    // A link to a file not there yet creates that file.
    const auto dangling = dir.getChildFile ("dangling.velmo");
    ASSERT_TRUE (dir.getChildFile ("sub/new.velmo").createSymbolicLink (dangling, true));
    ASSERT_TRUE (store.saveCurrentMapping (dangling).wasOk());
    EXPECT_EQ (dir.getChildFile ("sub/new.velmo").loadFileAsString(), expected());
}

TEST_F (Files, FailedSavesLeaveTheDiskAsItWas)
{
    const auto readOnly = write ("locked.velmo", "old contents");
    ASSERT_EQ (chmod (readOnly.getFullPathName().toRawUTF8(), 0444), 0);
    const auto folder = dir.getChildFile ("a folder");
    ASSERT_TRUE (folder.createDirectory());
    const auto fifo = dir.getChildFile ("fifo.velmo");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto loop = dir.getChildFile ("loop.velmo"), back = dir.getChildFile ("back.velmo");
    ASSERT_TRUE (back.createSymbolicLink (loop, true));
    ASSERT_TRUE (loop.createSymbolicLink (back, true));
    const juce::File targets[] = { readOnly, folder, fifo, loop, dir.getChildFile ("no such folder").getChildFile ("new.velmo") };
    for (auto& target : targets)
    {
        SCOPED_TRACE (target.getFullPathName());
        const auto result = store.saveCurrentMapping (target);
        EXPECT_EQ (result.getErrorMessage(), "Failed to write mapping file");
    }
    EXPECT_EQ (readOnly.loadFileAsString(), "old contents");
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (loop.isSymbolicLink() && back.isSymbolicLink());
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 5); // no temporary left over
}

TEST_F (Files, SaveOfAMissingCurrentMapTouchesNoFile)
{
    store.getImpl().currentMap = {};
    const auto file = dir.getChildFile ("none.velmo");
    EXPECT_EQ (store.saveCurrentMapping (file).getErrorMessage(), "Could not save current mapping to disk");
    EXPECT_FALSE (file.exists());
}
