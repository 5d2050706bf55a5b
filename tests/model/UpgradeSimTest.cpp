/*
 * Checks the simulator's own SHA-256 and its model of the unit's upgrade firmware, which the
 * upload tests rely on to judge what arrived. The digest is compared against fixed well-known
 * inputs and, where the system sha256sum exists, against that tool on random data. The firmware is
 * driven note by note through feed, which turns packet bytes into nibble-pair notes. Each refusal
 * is matched by its event, its reason text and the absence of an answer.
 */
#include "Sha256.h"
#include "UpgradeFirmware.h"
#include "qavlo_UploadPackets.h"

#include <gtest/gtest.h>

namespace upload = qavlo::upload;

namespace
{
// Reinterprets the string's chars as bytes so test inputs can be written as literals.
std::string shaOf (const std::string& text) { return sim::sha256Hex ((const std::uint8_t*) text.data(), text.size()); }

// Feeds bytes to the firmware as notes; returns the outcome of the last one.
sim::UpgradeFirmware::Outcome feed (sim::UpgradeFirmware& fw, const std::vector<std::uint8_t>& bytes, bool marker = true)
{
    // A marker message goes ahead of a command packet; callers pass false for write blocks, which
    // follow without one.
    if (marker)
        fw.receive (juce::MidiMessage (0x8F, 0x7F, 0x7F));
    // The marker's own outcome is discarded, so with no bytes the default-constructed Outcome
    // comes back.
    sim::UpgradeFirmware::Outcome last;
    for (auto b : bytes)
        last = fw.receive (upload::noteFor (b));
    return last;
}

std::vector<std::uint8_t> bytesOf (const upload::Packet& p) { return { p.begin(), p.end() }; }

// Recomputes byte 16, the checksum over the first 16 bytes, after a byte was altered, so the
// expected reason names that byte rather than a checksum failure.
std::vector<std::uint8_t> withChecksum (std::vector<std::uint8_t> p)
{
    p[16] = upload::checksumOf (p.data(), 16);
    return p;
}
} // namespace

// Fixed inputs with well-known digests, among them the empty input and a million bytes that run
// through many 64-byte blocks.
TEST (SimSha256, MatchesKnownDigests)
{
    EXPECT_EQ (shaOf (""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ (shaOf ("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ (shaOf ("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ (shaOf (std::string (1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST (SimSha256, AgreesWithSha256sum)
{
    if (! juce::File ("/usr/bin/sha256sum").existsAsFile())
        GTEST_SKIP() << "no sha256sum here";
    // A fixed seed keeps the data the same on every run.
    juce::Random random (7);
    // Lengths around the padding limits: 55 bytes plus the 1 bit and 8-byte length still fit one
    // 64-byte block while 56 need a second, 119 and 120 do the same at two blocks, 64 fills one
    // exactly and 4097 runs one byte over.
    for (int size : { 55, 56, 64, 119, 120, 4097 })
    {
        std::vector<std::uint8_t> data ((size_t) size);
        for (auto& b : data)
            b = (std::uint8_t) random.nextInt (256);
        juce::TemporaryFile temp;
        temp.getFile().replaceWithData (data.data(), data.size());
        juce::ChildProcess sum;
        ASSERT_TRUE (sum.start (juce::StringArray { "sha256sum", temp.getFile().getFullPathName() }));
        const auto output = sum.readAllProcessOutput();
        // sha256sum prints the digest, a space and the file name, so only the text before the
        // first space is compared.
        EXPECT_EQ (output.upToFirstOccurrenceOf (" ", false, false).toStdString(), sim::sha256Hex (data.data(), data.size()))
            << size;
    }
}

TEST (SimUpgradeFirmware, RefusesMalformedPackets)
{
    // Each copy alters one byte of a valid connect packet: index 3 lies in the ten preamble bytes,
    // 12 in the four header bytes, 14 is the command and 16 the checksum.
    auto connect = bytesOf (upload::connectPacket());
    auto badPreamble = connect;
    badPreamble[3] = 0x54;
    auto badHeader = connect;
    badHeader[12] = 0x01;
    auto badSum = connect;
    badSum[16] ^= 1;
    auto unknown = connect;
    unknown[14] = 0x33;

    struct Case { const char* name; std::vector<std::uint8_t> bytes; const char* reason; };
    const Case cases[] {
        { "preamble", withChecksum (badPreamble), "preamble byte 3 is 54" },
        { "header", withChecksum (badHeader), "header byte 12 is 01" },
        { "checksum", badSum, "checksum of command 7F" },
        { "command", withChecksum (unknown), "unknown command 33" },
        { "erase first", bytesOf (upload::erasePacket (101)), "erase before connect" },
    };
    for (auto& c : cases)
    {
        // A fresh firmware for each case, since an earlier packet would change what it expects.
        sim::UpgradeFirmware fw;
        const auto outcome = feed (fw, c.bytes);
        EXPECT_EQ (outcome.event, sim::UpgradeFirmware::Event::badPacket) << c.name;
        EXPECT_EQ (outcome.reason, c.reason) << c.name;
        EXPECT_FALSE (outcome.answer) << c.name;
    }

    // A note that carries more than a nibble.
    sim::UpgradeFirmware fw;
    // Each byte travels as a note whose note number and velocity hold its high and low nibble, so
    // 0x10 cannot be one.
    EXPECT_EQ (fw.receive (juce::MidiMessage (0x9F, 0x10, 0x00)).reason, "note 10 00 is no nibble pair");
}

TEST (SimUpgradeFirmware, ChecksBlocksAndRebuildsTheImage)
{
    sim::UpgradeFirmware fw;
    EXPECT_EQ (feed (fw, bytesOf (upload::connectPacket())).event, sim::UpgradeFirmware::Event::connected);
    const auto erased = feed (fw, bytesOf (upload::erasePacket (130)));
    EXPECT_EQ (erased.event, sim::UpgradeFirmware::Event::erased);
    // Byte 1 of the answer is its note number; 0x00 is the note the handler decodes as the erase
    // acknowledgement.
    EXPECT_EQ (erased.answerMessage.getRawData()[1], 0x00);

    std::vector<std::uint8_t> data (512, 0xAB);
    const auto block0 = feed (fw, upload::writeBlock (0, data.data()), false);
    EXPECT_EQ (block0.event, sim::UpgradeFirmware::Event::blockWritten);
    EXPECT_TRUE (block0.answer);

    // Out of order, then damaged: refused, and the image keeps only the good block.
    EXPECT_EQ (feed (fw, upload::writeBlock (2, data.data()), false).reason, "block number 2, expected 1");
    auto damaged = upload::writeBlock (1, data.data());
    // Byte 100 lies in the 512 data bytes that start at index 17, so the trailing checksum at 529
    // no longer matches.
    damaged[100] ^= 0x10;
    EXPECT_EQ (feed (fw, damaged).reason, "checksum in block 1");
    EXPECT_EQ (fw.flashedImage(), data);

    const auto reset = feed (fw, bytesOf (upload::resetPacket()));
    EXPECT_EQ (reset.event, sim::UpgradeFirmware::Event::reset);
    // The reset reports the length and digest of the image as kept, here only the one good block.
    EXPECT_EQ (fw.flashedLine(), "sim: flashed bytes=512 sha256=" + juce::String (sim::sha256Hex (data.data(), data.size())));
}
