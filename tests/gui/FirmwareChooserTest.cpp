/*
 * Tests the firmware chooser, which is built from a "firmwares" ValueTree of entries carrying a
 * name, version, fw path and optional sha256. The tests check the items it lists and the
 * preselection of the highest version. They also check the download address it forms from
 * QAVLO_FIRMWARE_URL and the entry's fw path, its sha256, and its layout. runChooser plays a list
 * of steps against the open chooser and returns its result, which is 1 for OK and 0 for Cancel.
 */
#include "../FirmwareServerFixture.h"
#include "../UpgradeTestSupport.h"
#include "ChooserDialog.h"
#include "qavlo_FirmwareSelectComponent.h"

#include <gtest/gtest.h>

using namespace upgradetest;

namespace
{
// The four strings per entry are name, version, fw and sha256, in that order.
juce::ValueTree firmwareList (std::initializer_list<std::array<const char*, 4>> entries)
{
    juce::ValueTree list ("firmwares");
    for (auto& [name, version, fw, sha256] : entries)
    {
        juce::ValueTree entry ("firmware");
        entry.setProperty ("name", name, nullptr).setProperty ("version", version, nullptr).setProperty ("fw", fw, nullptr);
        // A sha256 given as "" leaves the property out altogether, which is what an entry without
        // a hash looks like.
        if (*sha256 != 0)
            entry.setProperty ("sha256", sha256, nullptr);
        list.appendChild (entry, nullptr);
    }
    return list;
}
} // namespace

TEST (FirmwareChooser, OffersEachEntryAndGivesItsAddress)
{
    // The URL only sets the root that fw paths are joined to, root plus a slash plus fw, as the
    // address checks show.
    ScopedEnvironmentVariable server ("QAVLO_FIRMWARE_URL", "http://127.0.0.1:9/root");
    auto list = firmwareList ({ { "Tessel 5X", "1.07", "images/t5x_107.bin", "" },
                                { "Tessel 5X", "1.10", "images/t5x_110.bin", "AB12" } });
    qavlo::FirmwareSelectComponent chooser (list);
    // Emptying the caller's tree after construction shows that the chooser works from a copy of
    // its own.
    list.removeAllChildren (nullptr); // the chooser keeps a copy of its own

    EXPECT_EQ (chooser.getName(), "DeviceSelectComponent");
    auto& box = chooser.getComboBox();
    ASSERT_EQ (box.getNumItems(), 2);
    // Item text is the name, then " V", then the version. Item ids are the index plus one.
    EXPECT_EQ (box.getItemText (0), "Tessel 5X V1.07");
    EXPECT_EQ (box.getItemId (1), 2);
    EXPECT_EQ (box.getSelectedItemIndex(), 1);   // the newest
    EXPECT_EQ (chooser.getDownloadUrl().toString (false), "http://127.0.0.1:9/root/images/t5x_110.bin");
    EXPECT_EQ (chooser.getSelectedSha256(), "AB12");

    box.setSelectedItemIndex (0, juce::dontSendNotification);
    EXPECT_EQ (chooser.getDownloadUrl().toString (false), "http://127.0.0.1:9/root/images/t5x_107.bin");
    EXPECT_EQ (chooser.getSelectedSha256(), "");
    // Id 0 clears the selection, which leaves no address.
    box.setSelectedId (0, juce::dontSendNotification);
    EXPECT_TRUE (chooser.getDownloadUrl().isEmpty());

    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (chooser.getCancelButton().getBounds(), juce::Rectangle<int> (190, 160, 100, 30));
    EXPECT_EQ (chooser.getOkButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));
}

// OK on an entry whose name is refused keeps the chooser open. OK on another entry closes it with
// 1, and Cancel closes it with 0.
TEST (FirmwareChooser, OkClosesUnlessTheEntryNamesMicrosoft)
{
    // The refused entry is the newest, so it is the one preselected.
    const auto list = firmwareList ({ { "Microsoft Tessel", "3.0", "ms.bin", "" }, { "Tessel 4", "2.0", "t4.bin", "" } });
    {
        qavlo::FirmwareSelectComponent chooser (list);
        bool stillOpenAfterRefusal = false;
        const int result = runChooser (chooser, {
            [&] { chooser.getOkButton().triggerClick(); },
            [&] { stillOpenAfterRefusal = chooser.isShowing(); },
            [&] { chooser.getComboBox().setSelectedItemIndex (1, juce::sendNotificationSync); },
            [&] { chooser.getOkButton().triggerClick(); },
        }, "Firmware Version");
        EXPECT_TRUE (stillOpenAfterRefusal);
        EXPECT_EQ (result, 1);
        EXPECT_TRUE (chooser.getDownloadUrl().toString (false).endsWith ("/t4.bin"));
    }
    {
        qavlo::FirmwareSelectComponent chooser (list);
        EXPECT_EQ (runChooser (chooser, { [&] { chooser.getCancelButton().triggerClick(); } }, "Firmware Version"), 0);
    }
    {
        // Automatic mode: no step of the script clicks OK, the chooser does.
        ScopedUpgradeFlags automatic (false, true);
        qavlo::FirmwareSelectComponent chooser (firmwareList ({ { "Tessel 4", "2.0", "t4.bin", "" } }));
        EXPECT_EQ (runChooser (chooser, { [] {}, [] {} }, "Firmware Version"), 1);
    }
}

// Versions are compared as numbers part by part, so 1.10 beats 1.9 and 1.2.10 beats both 1.2.3 and
// 1.2. Missing parts count as equal, so "2.0" equals "2", and the first of them wins.
TEST (FirmwareChooser, PreselectsTheHighestVersionComparedPartByPart)
{
    struct Case { std::vector<const char*> versions; int preselected; };
    const Case cases[] {
        { { "1.9", "1.10" }, 1 },
        { { "1.10", "1.9" }, 0 },
        { { "1.2.3", "1.2.10", "1.2" }, 1 },
        { { "2.0", "2", "1.99" }, 0 },   // the first of equal versions
    };
    for (auto& c : cases)
    {
        juce::ValueTree list ("firmwares");
        for (auto* version : c.versions)
            list.appendChild (juce::ValueTree ("firmware").setProperty ("name", "Tessel 4", nullptr)
                                                         .setProperty ("version", version, nullptr)
                                                         .setProperty ("fw", juce::String ("t4_") + version + ".bin", nullptr),
                              nullptr);
        qavlo::FirmwareSelectComponent chooser (list);
        EXPECT_EQ (chooser.getComboBox().getSelectedItemIndex(), c.preselected) << c.versions.front();
        // The fw path is built from the version, so the address confirms which entry was
        // preselected.
        EXPECT_TRUE (chooser.getDownloadUrl().toString (false).endsWith (juce::String ("t4_") + c.versions[(size_t) c.preselected] + ".bin"));
    }
}
