/*
 * Checks Vantry::restoreSettings against the settings file a previous run leaves. A whole file
 * brings back every mode's map, the current mode and the product id, with the device image a file
 * load would give. No file gives nothingSaved. Every damaged or hostile file gives notRestored,
 * leaves the start state untouched and raises a failure flag that takeRestoreFailure reports once.
 * The LastRun fixture deletes the settings file and clears that flag around each test, and a
 * StoreSnapshot puts the shared store back afterwards.
 */
#include "DeviceImageCopy.h"
#include "EntityBomb.h"
#include "StoreSnapshot.h"
#include "VantryImpl.h"

#include <gtest/gtest.h>

// What the last run wrote at quit comes back at start, and only when it is whole.
namespace
{
struct LastRun : ::testing::Test
{
    // Declared first, so it records the store before SetUp resets it, and TearDown can put back
    // exactly that.
    StoreSnapshot saved;
    Vantry& store = *Vantry::getInstance();
    const juce::File settingsFile = Settings::makeOptions().getDefaultFile();
    juce::TemporaryFile mapFile { ".velmo" };

    void SetUp() override
    {
        resetStoreToStartState();
        settingsFile.deleteFile();
        // Clears any failure flag an earlier test left, because the flag stays set until it is
        // taken.
        store.takeRestoreFailure();
    }

    void TearDown() override
    {
        settingsFile.deleteFile();
        store.takeRestoreFailure();
        saved.restore();
    }

    static juce::String xmlOf (const juce::ValueTree& tree) { return tree.createXml()->toString(); }
    juce::String modesXml() const { return xmlOf (store.getImpl().modes); }

    // The file as quitting writes it: JUCE's property file with the one key.
    void writeSettings (const juce::String& modesValue, const juce::String& key = "modes") const
    {
        // Written through a PropertiesFile with the program's own options, so the bytes have the
        // form quitting writes.
        juce::PropertiesFile file (settingsFile, Settings::makeOptions());
        file.setValue (key, modesValue);
        ASSERT_TRUE (file.save());
    }

    // Edits in two modes, another current mode and a product id, as a run might leave them.
    juce::String editedModes()
    {
        store.setCtMode (CtMode (CtMode::userDefined));
        auto button = store.getCurrentMap().getControlById (3);
        button.setProperty (Tags::type, "cc", nullptr);
        button.setProperty (Tags::chan, 5, nullptr);
        button.setProperty (Tags::value, 20, nullptr);
        auto keys = store.getCurrentMap().getControlById (31);
        keys.setProperty (Tags::ocva, 7, nullptr);
        keys.setProperty (Tags::chan, 9, nullptr);
        store.getCurrentMap().getState().setProperty (Tags::btntogg, 0, nullptr);
        // Edits a control in the Logic map, which is not the current mode, so the restore must
        // bring back maps other than the current one too.
        store.getImpl().findMode (CtMode (CtMode::logic)).getChildWithName (Tags::controls)
            .getChildWithProperty (Tags::id, 32).setProperty (Tags::chan, 3, nullptr);
        store.setPID (qavlo::PID_S (102));
        return modesXml();
    }
};

juce::String withoutControl (juce::String xml, int cid)
{
    const auto start = xml.indexOf ("<control id=\"" + juce::String (cid) + "\"");
    // Cuts from the control's opening tag through the end of its self-closing />, so the rest of
    // the XML stays well formed.
    return xml.replaceSection (start, xml.indexOf (start, "/>") + 2 - start, {});
}
} // namespace

TEST_F (LastRun, MapsCurrentModeAndProductIdComeBackWithTheImageALoadWouldGive)
{
    const auto edited = editedModes();
    ASSERT_TRUE (store.saveCurrentMapping (mapFile.getFile()).wasOk());
    writeSettings (edited);

    // What loading the current map from a file makes of the image at start.
    resetStoreToStartState();
    // Loading the saved map from a file gives the image the restore is compared with.
    ASSERT_TRUE (store.openFile (mapFile.getFile()).wasOk());
    const auto imageOfLoad = DeviceImageCopy::now();

    resetStoreToStartState();
    const auto factoryImage = DeviceImageCopy::now();
    EXPECT_EQ (store.restoreSettings(), Vantry::Restored::restored);
    EXPECT_EQ (modesXml(), edited);
    EXPECT_EQ (store.getCurrentCtMode().getType(), (int) CtMode::userDefined);
    EXPECT_EQ (store.getCurrentMap().getState(), store.getImpl().findMode (CtMode (CtMode::userDefined)));
    EXPECT_EQ (store.getPID(), 102);
    EXPECT_TRUE (DeviceImageCopy::now() == imageOfLoad);
    EXPECT_FALSE (DeviceImageCopy::now() == factoryImage);
    EXPECT_EQ (ud[(size_t) mappCid2Aid (3)][1], 0xB4); // cc on channel 5
    // The octave 7 set on control 31 shows in piano[1].
    EXPECT_EQ (piano[1], 7);
    // Nothing to undo and nothing unsaved: the run starts where the last one ended.
    EXPECT_FALSE (store.canUndo());
    EXPECT_FALSE (store.hasUnsavedEdits());
    EXPECT_FALSE (store.takeRestoreFailure());
}

TEST_F (LastRun, AFirstRunHasNothingToRestoreAndSaysNothing)
{
    const auto factory = modesXml();
    EXPECT_EQ (store.restoreSettings(), Vantry::Restored::nothingSaved);
    EXPECT_EQ (modesXml(), factory);
    EXPECT_FALSE (store.takeRestoreFailure());
}

TEST_F (LastRun, AMissingDamagedOrHostileValueRestoresNothingAndIsReportedOnce)
{
    const auto edited = editedModes();
    resetStoreToStartState();
    const auto factory = modesXml();
    const auto factoryImage = DeviceImageCopy::now();
    // Cut at half its length, so the XML is never closed.
    const auto half = edited.substring (0, edited.length() / 2);
    juce::String nested;
    // 300 opening tags with none closed.
    for (int i = 0; i < 300; ++i)
        nested << "<a>";

    // Writes bytes straight to the settings file, bypassing PropertiesFile, so the compressed
    // stream can be shaped by hand.
    const auto writeRaw = [this] (const juce::MemoryBlock& bytes) { ASSERT_TRUE (settingsFile.replaceWithData (bytes.getData(), bytes.getSize())); };
    const auto compressedValueOf = [] (size_t bytes)
    {
        juce::MemoryOutputStream out;
        // Same layout as JUCE's compressed property file: the magic int, then a GZIP stream
        // holding the count of pairs and each key and value as zero-terminated strings.
        out.writeInt ((int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'));
        {
            // In its own block so the compressor is destroyed, and its stream finished, before the
            // memory block is taken.
            juce::GZIPCompressorOutputStream zipped (out, 9);
            zipped.writeInt (1);
            zipped.writeString ("modes");
            for (size_t i = 0; i < bytes; ++i)
                zipped.writeByte ('a');
            // Ends the value; for 2 * 1024 * 1024 that is 2097152 bytes of 'a', which pack into a
            // small stream.
            zipped.writeByte (0);
        }
        return out.getMemoryBlock();
    };

    const struct
    {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        { "no modes key", [&] { writeSettings (edited, "other"); } },
        { "no property file", [&] { ASSERT_TRUE (settingsFile.replaceWithText ("not a settings file")); } },
        { "an XML property file", [&] { ASSERT_TRUE (settingsFile.replaceWithText ("<PROPERTIES><VALUE name=\"modes\">" + edited + "</VALUE></PROPERTIES>")); } },
        { "not XML", [&] { writeSettings ("garbage <<"); } },
        { "cut short", [&] { writeSettings (half); } },
        { "another root", [&] { writeSettings ("<map mode=\"Cubase\"/>"); } },
        { "a map missing", [&] { writeSettings (edited.replace ("mode=\"Reason\"", "mode=\"Other\"")); } },
        { "a control missing", [&] { writeSettings (withoutControl (edited, 7)); } },
        { "no current mode", [&] { writeSettings (edited.replace ("current=\"User Defined\"", "current=\"Nope\"")); } },
        { "a product id that is no number", [&] { writeSettings (edited.replace ("pid=\"102\"", "pid=\"10x\"")); } },
        { "an entity bomb", [&] { writeSettings (juce::String (entityBombDeclaration ("modes", "lol", 9)) + edited.replace ("name=\"", "name=\"&e9;")); } },
        { "an external entity", [&] { writeSettings ("<!DOCTYPE modes [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + edited.replace ("name=\"", "name=\"&x;")); } },
        { "nested too deep", [&] { writeSettings (nested); } },
        { "a value too large once unpacked", [&] { writeRaw (compressedValueOf (2 * 1024 * 1024)); } },
        { "a packed stream cut short", [&] { auto b = compressedValueOf (100); b.setSize (b.getSize() / 2); writeRaw (b); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from the start state with no file, so one case's outcome cannot carry
        // into the next.
        resetStoreToStartState();
        settingsFile.deleteFile();
        c.write();
        // The file must exist, since a missing file gives nothingSaved instead of notRestored.
        ASSERT_TRUE (settingsFile.existsAsFile());
        EXPECT_EQ (store.restoreSettings(), Vantry::Restored::notRestored);
        EXPECT_EQ (modesXml(), factory);
        EXPECT_EQ (store.getCurrentCtMode().getType(), (int) CtMode::cubase);
        // Cubase and product id 101 are what resetStoreToStartState leaves.
        EXPECT_EQ (store.getPID(), 101);
        EXPECT_TRUE (DeviceImageCopy::now() == factoryImage);
        EXPECT_TRUE (store.takeRestoreFailure());
        EXPECT_FALSE (store.takeRestoreFailure()); // said once
    }
}
