/*
 * Runs velmo's firmware-list and upgrade --online commands against FirmwareServer, a local server
 * that serves firmware lists and image files. The tests check the printed entries and URLs, which
 * version is chosen and flashed into a simulated Tessel 4, and the one-line errors with their exit
 * codes. Errors are checked for a product that has no entries, an unknown product, a missing
 * --pid, a stopped server, an image whose digest does not match, a missing image or path, and
 * conflicting options.
 */
#include "../FirmwareServerFixture.h"
#include "../UpgradeTestSupport.h"
#include "VelmoRun.h"
#include "qavlo_FirmwareList.h"

#include <gtest/gtest.h>

using firmwaretest::FirmwareServer;

TEST (VelmoFirmwareList, PrintsTheOfferedFirmwareInListOrder)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    // The list mixes in an entry for product 102; only the two entries for 149 are printed, in the
    // order the list gives them, each followed by the server's address joined to its path.
    server.addList ("firmware.xml", { { "149", "Tessel 5X", "1.07", "images/t5x_107.bin" },
                                      { "102", "Tessel 4", "2.0", "t4.bin" },
                                      { "149", "Tessel 5X", "1.10", "images/t5x_110.bin" } });

    auto run = velmo ({ "firmware-list", "--pid", "149" });
    EXPECT_EQ (run.code, 0) << run.err;
    EXPECT_EQ (run.out, "Tessel 5X V1.07\t" + server.address() + "images/t5x_107.bin\n"
                        "Tessel 5X V1.10\t" + server.address() + "images/t5x_110.bin\n");

    struct Case { juce::StringArray args; int code; juce::String err; };
    // Product 103 has no entry in the list; 2000 is the id that identify gives to unknown names.
    // Both fail with 1, naming the list's URL. A missing --pid is a usage error and exits with 2.
    const Case cases[] {
        { { "firmware-list", "--pid", "103" }, 1,
          "velmo: cannot list firmware: " + qavlo::firmwareListUrl (103).toString (false)
              + ": No firmware matches in the server, please try again manually!\n" },
        { { "firmware-list", "--pid", "2000" }, 1,
          "velmo: cannot list firmware: " + qavlo::firmwareListUrl (2000).toString (false)
              + ": Cannot fetch firmware details for Unknown product\n" },
        { { "firmware-list" }, 2, "velmo: firmware-list needs --pid N; try velmo --help\n" },
    };
    for (auto& c : cases)
    {
        run = velmo (c.args);
        EXPECT_EQ (run.code, c.code) << c.args.joinIntoString (" ");
        EXPECT_EQ (run.err, c.err) << c.args.joinIntoString (" ");
        EXPECT_EQ (run.out, "");
    }

    // Once the server is stopped, the same request that succeeded earlier fails as unavailable,
    // still naming the URL.
    server.stop();
    run = velmo ({ "firmware-list", "--pid", "149" });
    EXPECT_EQ (run.code, 1);
    EXPECT_EQ (run.err, "velmo: cannot list firmware: " + qavlo::firmwareListUrl (149).toString (false)
                            + ": The firmware server is currently unavailable.\n");
}

TEST (VelmoUpgradeOnline, FlashesTheNewestVersion)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    const auto older = upgradetest::firmwareBytes (1500, 1);
    const auto newest = upgradetest::firmwareBytes (1200, 2);
    server.addImage ("t4_19.bin", older);
    // Only the entry for this image carries a digest, and it is listed in capitals. The flash
    // still succeeds, so letter case does not stop the digest from matching.
    const auto digest = server.addImage ("t4_110.bin", newest);
    server.addImage ("t4_12.bin", upgradetest::firmwareBytes (900, 3));
    // "1.10" is chosen over "1.9" and "1.2" even though it is not last in the list. Compared as
    // text, "1.10" would sort before "1.9", so the parts of the version are compared as numbers.
    server.addList ("firmware.xml", { { "102", "Tessel 4", "1.9", "t4_19.bin" },
                                      { "102", "Tessel 4", "1.10", "t4_110.bin", digest.toUpperCase() },
                                      { "102", "Tessel 4", "1.2", "t4_12.bin" } });

    const auto run = velmo ({ "upgrade", "--online", "--simulate", "Tessel 4" });
    EXPECT_EQ (run.code, 0) << run.err;
    EXPECT_EQ (run.out, "Your firmware has been upgraded!\n" + upgradetest::flashedLineFor (newest) + "\n");
    // Progress goes to the error stream, starting with the chosen entry and its URL; the standard
    // output holds only the result and the flashed line.
    EXPECT_TRUE (run.err.startsWith ("Tessel 4 V1.10: " + server.address() + "t4_110.bin\n")) << run.err;
    EXPECT_TRUE (run.err.contains ("Downloading") && run.err.contains ("Installing...")) << run.err;
}

TEST (VelmoUpgradeOnline, FlashesNothingWhenTheImageIsNotTheOneListed)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    server.addImage ("t4.bin", upgradetest::firmwareBytes (1200, 2));
    // The listed digest, 64 hex characters, does not match the image that is served, so the
    // download counts as failed.
    server.addList ("firmware.xml", { { "102", "Tessel 4", "1.10", "t4.bin", juce::String::repeatedString ("ab", 32) } });

    auto run = velmo ({ "upgrade", "--online", "--simulate", "Tessel 4" });
    EXPECT_EQ (run.code, 1);
    EXPECT_TRUE (run.err.endsWith ("\nvelmo: cannot upgrade: " + server.address() + "t4.bin: Could not download firmware file\n"))
        << run.err;
    EXPECT_FALSE (run.err.contains ("Installing"));
    // Nothing reaches the unit: "Installing" never appears and nothing is printed to standard
    // output.
    EXPECT_EQ (run.out, ""); // the simulated unit was never flashed

    // A missing image is a failed download too, and so is an entry without a path: the
    // server's root would answer with a page of its own.
    for (auto path : { "gone.bin", "" })
    {
        // Replaces the list so that its only entry points at a missing file, or has an empty path.
        server.addList ("firmware.xml", { { "102", "Tessel 4", "1.10", path } });
        run = velmo ({ "upgrade", "--online", "--simulate", "Tessel 4" });
        EXPECT_EQ (run.code, 1) << path;
        EXPECT_TRUE (run.err.endsWith (": Could not download firmware file\n")) << run.err;
        EXPECT_TRUE (run.err.contains ("\nvelmo: cannot upgrade: ")) << run.err;
        EXPECT_EQ (run.out, "") << path;
    }

    // A file and --online together are refused; after "--" it is a file's name.

    struct Case { juce::StringArray args; int code; juce::String err; };
    // The first two cases are usage errors (exit 2). In the third, "--online" after "--" is a file
    // name, resolved against the working directory, and it fails as a firmware file that may not
    // exist (exit 1).
    const Case cases[] {
        { { "upgrade", "fw.bin", "--online", "--simulate", "Tessel 4" }, 2,
          "velmo: upgrade takes a firmware file or --online, not both; try velmo --help\n" },
        { { "upgrade", "--online=yes", "--simulate", "Tessel 4" }, 2, "velmo: --online takes no value; try velmo --help\n" },
        { { "upgrade", "--simulate", "Tessel 4", "--", "--online" }, 1,
          "velmo: cannot upgrade: " + juce::File::getCurrentWorkingDirectory().getChildFile ("--online").getFullPathName()
              + ": Firmware may not exist!\n" },
    };
    for (auto& c : cases)
    {
        run = velmo (c.args);
        EXPECT_EQ (run.code, c.code) << c.args.joinIntoString (" ");
        EXPECT_EQ (run.err, c.err) << c.args.joinIntoString (" ");
    }
}
