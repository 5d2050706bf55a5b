/*
 * Exercises firmware list fetching and image downloading against a FirmwareServer fixture that
 * serves files from a folder and can also answer silently, stall, cut an answer short or stop.
 * Lists are filtered by product id and read from one of two documents chosen by that id. Failures
 * come back as an error text, or as a ListProblem reason. Server root, list and image addresses
 * are built from an environment variable, and versions compare part by part. Each failed download
 * must leave no file at its target.
 */
#include "../FirmwareServerFixture.h"
#include "../UpgradeTestSupport.h"
#include "qavlo_FirmwareDownload.h"
#include "qavlo_FirmwareList.h"

#include <gtest/gtest.h>

using firmwaretest::FirmwareServer;
using firmwaretest::ListEntry;

namespace
{
// Collects each child's "name" property in list order, so the comparisons check both which entries
// survived and their order.
juce::StringArray namesIn (const juce::ValueTree& list)
{
    juce::StringArray names;
    for (const auto& entry : list)
        names.add (entry["name"].toString());
    return names;
}
} // namespace

TEST (FirmwareList, KeepsOnlyEntriesWhosePidIsExactlyTheProducts)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    // Each entry is named after its "pid" text; a missing or non-numeric one reads 0.
    struct Case { const char* pid; bool offeredTo102; bool offeredTo0; };
    // Ids are read as whole numbers after trimming, so " 102 " and "0102" match 102 while "1020"
    // and "10" do not. Text with trailing junk, a decimal or nothing reads 0 and is offered only
    // to product 0, and "-102" matches neither.
    const Case cases[] {
        { "102", true, false },  { " 102 ", true, false }, { "0102", true, false }, { "103", false, false },
        { "1020", false, false }, { "10", false, false },    { "102abc", false, true }, { "102.0", false, true },
        { "", false, true },     { "-102", false, false },   { "0", false, true },
    };
    std::vector<ListEntry> entries;
    for (auto& c : cases)
        entries.push_back ({ c.pid, juce::String ("pid=") + c.pid, "1.0", "fw.bin" });
    server.addList ("firmware.xml", entries);

    for (int pid : { 102, 0 })
    {
        // Built from the cases in their order, so the fetched list must keep the server's entry
        // order.
        juce::StringArray expected;
        for (auto& c : cases)
            if (pid == 102 ? c.offeredTo102 : c.offeredTo0)
                expected.add (juce::String ("pid=") + c.pid);

        juce::ValueTree list ("firmwares");
        EXPECT_TRUE (qavlo::Product::fetchAvailableFirmwares (pid, list).wasOk()) << pid;
        EXPECT_EQ (namesIn (list), expected) << pid;
    }

    // The upgrade family does not widen the filter: 111 is sent as 110, yet 110's entries stay 110's.
    server.addList ("firmware.xml", { { "110", "Tessel S", "2.0", "s.bin" }, { "111", "Tessel 3S", "2.1", "3s.bin" } });
    juce::ValueTree list ("firmwares");
    EXPECT_TRUE (qavlo::Product::fetchAvailableFirmwares (111, list).wasOk());
    EXPECT_EQ (namesIn (list), juce::StringArray ({ "Tessel 3S" }));
}

TEST (FirmwareList, Products94And130ReadTheSpecialList)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    server.addList ("firmware.xml", { { "94", "plain 94", "1", "a.bin" }, { "130", "plain 130", "1", "b.bin" },
                                      { "102", "plain 102", "1", "c.bin" } });
    server.addList ("firmware-special.xml", { { "94", "special 94", "1", "d.bin" }, { "130", "special 130", "1", "e.bin" },
                                              { "102", "special 102", "1", "f.bin" } });
    // Ids 94 and 130 read only the special document; any other id, here 102, reads the plain one,
    // even though both documents hold an entry for each id.
    const std::pair<int, const char*> cases[] { { 94, "special 94" }, { 130, "special 130" }, { 102, "plain 102" } };
    for (auto& [pid, name] : cases)
    {
        juce::ValueTree list ("firmwares");
        EXPECT_TRUE (qavlo::Product::fetchAvailableFirmwares (pid, list).wasOk()) << pid;
        EXPECT_EQ (namesIn (list), juce::StringArray (name)) << pid;
    }
}

TEST (FirmwareList, EachFailureHasItsText)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    server.addList ("firmware.xml", { { "103", "Tessel 5", "1.0", "t5.bin" } });
    // The special document is not XML, so id 130 fails while 103 and 102 still read the plain
    // list.
    server.addFile ("firmware-special.xml", "this is no XML document");

    struct Case { int pid; bool validList; const char* message; };
    // The expected texts cover an id with no known product, a special document that does not
    // parse, an id with no entry, and, for 103, an invalid ValueTree passed as the list; each case
    // leaves the list with no children.
    const Case cases[] {
        { 2000, true, "Cannot fetch firmware details for Unknown product" },
        { -1, true, "Cannot fetch firmware details for Unknown product" },
        { 130, true, "Error connecting to server" },
        { 102, true, "No firmware matches in the server, please try again manually!" },
        { 103, false, "Could not read server response" },
    };
    for (auto& c : cases)
    {
        juce::ValueTree list;
        if (c.validList)
            list = juce::ValueTree ("firmwares");
        const auto result = qavlo::Product::fetchAvailableFirmwares (c.pid, list);
        EXPECT_EQ (result.getErrorMessage(), c.message) << c.pid;
        EXPECT_EQ (list.getNumChildren(), 0) << c.pid;
    }

    // A list larger than any real one is not read.
    const juce::String entry ("<firmware pid=\"103\" name=\"Tessel 5\" version=\"1.0\" fw=\"t5.bin\"/>\n");
    // Repeats the entry enough times for about 1 100 000 characters, and the fetch reports the
    // same text as a failed connection.
    server.addFile ("firmware.xml", "<firmwares>" + juce::String::repeatedString (entry, 1100 * 1000 / entry.length()) + "</firmwares>");
    juce::ValueTree hugeList ("firmwares");
    EXPECT_EQ (qavlo::Product::fetchAvailableFirmwares (103, hugeList).getErrorMessage(), "Error connecting to server");

    // A list document the server does not have counts as the server being unavailable, as
    // does a server that is down.
    server.file ("firmware.xml").deleteFile();
    // A missing list document and a stopped server both give the unavailable text, and the list
    // keeps its "firmwares" type.
    juce::ValueTree list ("firmwares");
    EXPECT_EQ (qavlo::Product::fetchAvailableFirmwares (103, list).getErrorMessage(), "The firmware server is currently unavailable.");
    server.stop();
    EXPECT_EQ (qavlo::Product::fetchAvailableFirmwares (103, list).getErrorMessage(), "The firmware server is currently unavailable.");
    EXPECT_TRUE (list.hasType ("firmwares"));
}

// A hostile list of 150 000 entries for other products, read from its bytes: the one entry
// of the product stays, in one pass rather than one search per removed entry.
// Why no list came, for the wizard to tell the user; a server that accepts the request and
// then says nothing is given up after the time-outs.
TEST (FirmwareList, SaysWhyNoListCame)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    // Shortens the network waits to 300 ms each while this object lives, so the silent server is
    // given up quickly.
    const qavlo::ScopedNetworkTimeouts quick ({ 300, 300, 300 });
    server.addList ("firmware.xml", { { "103", "Tessel 5", "1.0", "t5.bin" } });
    server.addFile ("firmware-special.xml", "this is no XML document");
    using qavlo::ListProblem;
    // Each call fetches into a fresh list and returns the whole outcome, whose problem field names
    // the reason.
    const auto fetch = [] (int pid, const std::function<bool()>& cancelled = {})
    {
        juce::ValueTree list ("firmwares");
        return qavlo::fetchFirmwareList (pid, list, cancelled);
    };

    EXPECT_EQ (fetch (103).problem, ListProblem::none);
    EXPECT_EQ (fetch (102).problem, ListProblem::noMatch);
    EXPECT_EQ (fetch (130).problem, ListProblem::notAList);
    EXPECT_EQ (fetch (2000).problem, ListProblem::unknownProduct);

    server.answerSilently();
    // A silent answer is told apart as timedOut while sharing the unavailable text; a cancel
    // callback that already returns true gives cancelled.
    const auto silent = fetch (103);
    EXPECT_EQ (silent.problem, ListProblem::timedOut);
    EXPECT_EQ (silent.result.getErrorMessage(), "The firmware server is currently unavailable.");
    EXPECT_EQ (fetch (103, [] { return true; }).problem, ListProblem::cancelled);

    server.stop();
    EXPECT_EQ (fetch (103).problem, ListProblem::unreachable);
}

TEST (FirmwareList, ManyEntriesAreFilteredInOnePass)
{
    // Builds 100 000 entries without a pid, which read as 0, one entry for 102 and 50 000 for pid
    // 7; readFirmwareList takes the bytes directly, with no server involved.
    juce::String text ("<l>");
    text << juce::String::repeatedString ("<f/>", 100000) << "<f pid=\"102\" name=\"kept\"/>"
         << juce::String::repeatedString ("<f pid=\"7\"/>", 50000) << "</l>";
    const juce::MemoryBlock document (text.toRawUTF8(), text.getNumBytesAsUTF8());
    juce::ValueTree list ("firmwares");
    EXPECT_TRUE (qavlo::readFirmwareList (document, 102, list).wasOk());
    EXPECT_EQ (namesIn (list), juce::StringArray ("kept"));
}

TEST (FirmwareList, ADocumentTypeDeclarationReadsNoOtherFile)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    server.addFile ("secret.txt", "SECRET");
    // The entity points at a file the server itself holds; the result is ignored and only the
    // list's XML is checked for that file's text.
    server.addFile ("firmware.xml",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE firmwares [<!ENTITY leak SYSTEM \""
                        + server.file ("secret.txt").getFullPathName() + "\">]>\n"
                        + "<firmwares><firmware pid=\"102\" name=\"&leak;\" version=\"1\" fw=\"a.bin\"/></firmwares>");
    juce::ValueTree list ("firmwares");
    qavlo::Product::fetchAvailableFirmwares (102, list);
    EXPECT_FALSE (list.toXmlString().contains ("SECRET"));
}

TEST (FirmwareList, AddressesComeFromTheServerRootAndTheEntrysPath)
{
    {
        // With the variable unset, the built-in root is used.
        ScopedEnvironmentVariable unset ("QAVLO_FIRMWARE_URL", nullptr);
        EXPECT_TRUE (qavlo::firmwareServerAddress().startsWith ("https://"));
        EXPECT_TRUE (qavlo::firmwareServerAddress().endsWith (".example/"));
    }
    ScopedEnvironmentVariable set ("QAVLO_FIRMWARE_URL", "http://127.0.0.1:9/fw");
    // A root without a trailing slash gets one; the list address depends on the id, and the image
    // address joins the root with the entry's "fw" path, while a blank path yields an empty URL.
    EXPECT_EQ (qavlo::firmwareServerAddress(), "http://127.0.0.1:9/fw/");
    EXPECT_EQ (qavlo::firmwareListUrl (102).toString (false), "http://127.0.0.1:9/fw/firmware.xml");
    EXPECT_EQ (qavlo::firmwareListUrl (130).toString (false), "http://127.0.0.1:9/fw/firmware-special.xml");
    juce::ValueTree entry ("firmware");
    entry.setProperty ("fw", "images/t5x_107.bin", nullptr);
    EXPECT_EQ (qavlo::firmwareImageUrl (entry).toString (false), "http://127.0.0.1:9/fw/images/t5x_107.bin");
    entry.setProperty ("fw", " ", nullptr);
    EXPECT_TRUE (qavlo::firmwareImageUrl (entry).isEmpty());
}

TEST (FirmwareList, VersionsCompareAsNumbersPartByPart)
{
    struct Case { const char* a; const char* b; int order; };
    // Parts compare as numbers, so "1.10" beats "1.9" and "1.07" equals "1.7"; missing parts count
    // as zero, so "1.0" equals "1" and "0.9" is below "1.0.0".
    const Case cases[] {
        { "1.10", "1.9", 1 }, { "1.9", "1.10", -1 }, { "2", "1.99", 1 }, { "1.0", "1", 0 },
        { "1.07", "1.7", 0 }, { "10.0.1", "10.0", 1 }, { "0.9", "1.0.0", -1 },
    };
    for (auto& c : cases)
    {
        const int order = qavlo::compareFirmwareVersions (c.a, c.b);
        // Only the sign is compared, so any magnitude the function returns is accepted.
        EXPECT_EQ ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
    }

    juce::ValueTree list ("firmwares");
    const std::pair<const char*, const char*> entries[] { { "a", "1.2" }, { "b", "1.10" }, { "c", "1.9" }, { "d", "1.10.0" } };
    for (auto [name, version] : entries)
    {
        juce::ValueTree entry ("firmware");
        entry.setProperty ("name", name, nullptr).setProperty ("version", version, nullptr);
        list.appendChild (entry, nullptr);
    }
    // "b" and "d" hold equal versions, and the first of them in list order is returned; an empty
    // list gives an invalid tree.
    EXPECT_EQ (qavlo::newestFirmware (list)["name"].toString(), "b");
    EXPECT_FALSE (qavlo::newestFirmware (juce::ValueTree ("firmwares")).isValid());
}

TEST (FirmwareDownload, ChecksTheDigestAndLeavesNoBadImage)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    const auto bytes = upgradetest::firmwareBytes (3000, 7);
    const auto digest = server.addImage ("images/t4.bin", bytes);
    const juce::URL url (server.address() + "images/t4.bin");
    juce::TemporaryFile target;

    struct Case { juce::String sha256; bool ok; };
    // An empty digest skips the check and letter case is ignored; a wrong, shortened or non-hex
    // digest fails and must remove the file the previous case left.
    const Case cases[] {
        { {}, true },
        { digest, true },
        { digest.toUpperCase(), true },
        { juce::String::repeatedString ("0", 64), false },
        { digest.dropLastCharacters (1), false },
        { "not a digest", false },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (qavlo::downloadFirmware (url, target.getFile(), c.sha256), c.ok) << c.sha256;
        if (c.ok)
        {
            juce::MemoryBlock got;
            target.getFile().loadFileAsData (got);
            EXPECT_EQ (got, juce::MemoryBlock (bytes.data(), bytes.size()));
        }
        else
        {
            EXPECT_FALSE (target.getFile().exists()) << c.sha256;
        }
    }
}

TEST (FirmwareDownload, FailsWithoutAWholeImage)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    juce::TemporaryFile target;
    // Filled first so that a failure must delete an existing file, not just avoid making one.
    target.getFile().replaceWithText ("an older image");

    // The server answers 404 with a page of its own: that page is no image.
    EXPECT_FALSE (qavlo::downloadFirmware (juce::URL (server.address() + "images/none.bin"), target.getFile()));
    EXPECT_FALSE (target.getFile().exists());

    // Answers that are no whole image: cut short, stalled, or larger than any image can be.
    server.addImage ("images/t4.bin", upgradetest::firmwareBytes (3000, 1));
    struct Case { const char* path; juce::int64 maxBytes; qavlo::FetchOutcome expected; };
    // Each path asks the fixture for one fault; a 2000-byte limit below the image's size gives
    // tooLarge, while the others allow 1 MiB so that size is not the cause.
    const Case answers[] { { "truncated/t4.bin", 1024 * 1024, qavlo::FetchOutcome::cutShort },
                           { "stall/t4.bin", 1024 * 1024, qavlo::FetchOutcome::timedOut },
                           { "images/t4.bin", 2000, qavlo::FetchOutcome::tooLarge } };
    for (auto [path, maxBytes, expected] : answers)
    {
        qavlo::DownloadOptions options;
        options.stallTimeoutMs = 300;
        options.maxBytes = maxBytes;
        target.getFile().replaceWithText ("an older image");
        // Set to complete first so the expectation sees the value the download wrote.
        auto outcome = qavlo::FetchOutcome::complete;
        EXPECT_FALSE (qavlo::downloadFirmwareWith (juce::URL (server.address() + path), target.getFile(), options, &outcome)) << path;
        EXPECT_EQ (outcome, expected) << path;
        EXPECT_FALSE (target.getFile().exists()) << path;
    }

    server.stop();
    // A stopped server also fails, with no file left at the target.
    EXPECT_FALSE (qavlo::downloadFirmware (juce::URL (server.address() + "images/t4.bin"), target.getFile()));
    EXPECT_FALSE (target.getFile().exists());
}

// A server that accepts the request and then says nothing (for a minute, after which it would
// send the whole image) is given up after the answer's time-out; the caller can also stop a
// download that waits for its answer or for the rest of the image.
TEST (FirmwareDownload, NeitherASilentServerNorACancelLeavesAnImage)
{
    FirmwareServer server;
    ASSERT_TRUE (server.isRunning());
    server.addImage ("images/t4.bin", upgradetest::firmwareBytes (3000, 1));
    const qavlo::ScopedNetworkTimeouts quick ({ 300, 300, 300 });
    juce::TemporaryFile target;

    struct Case { const char* path; bool cancel; qavlo::FetchOutcome expected; };
    const Case cases[] { { "silent/images/t4.bin", false, qavlo::FetchOutcome::timedOut },
                         { "silent/images/t4.bin", true, qavlo::FetchOutcome::cancelled },
                         { "stall/t4.bin", true, qavlo::FetchOutcome::cancelled } };
    for (auto& c : cases)
    {
        target.getFile().replaceWithText ("an older image");
        qavlo::DownloadOptions options;
        juce::int64 received = -1;
        // received starts at -1, so for the silent path the callback turns true at the first
        // progress report, even one of zero bytes.
        options.progress = [&] (juce::int64 done, juce::int64) { received = done; };
        if (c.cancel)
        {
            // Cancelled, not timed out: the limits are far away; the stalled answer is stopped
            // once its first bytes are in.
            options.answerTimeoutMs = options.stallTimeoutMs = 120000;
            options.cancelled = [&] { return received >= (juce::String (c.path).startsWith ("stall/") ? 1 : 0); };
        }
        auto outcome = qavlo::FetchOutcome::complete;
        EXPECT_FALSE (qavlo::downloadFirmwareWith (juce::URL (server.address() + c.path), target.getFile(), options, &outcome)) << c.path;
        EXPECT_EQ (outcome, c.expected) << c.path;
        EXPECT_FALSE (target.getFile().exists()) << c.path;
    }
}
