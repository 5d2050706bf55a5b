/*
 * Builds the firmware server's addresses, fetches a product's list document, keeps only that
 * product's entries and orders entries by version. fetchFirmwareList probes the list URL, reads
 * the document within the XML size limit, then hands the bytes to readFirmwareList. Its
 * ListProblem comes from the probe first, then from the read, and only when both went through from
 * readFirmwareList's failure text. readFirmwareList fills a valid caller tree with the document's
 * root and keeps only children whose pid matches.
 */
#include "qavlo_FirmwareList.h"

#include "qavlo_Network.h"
#include "UntrustedXml.h"
#include "Utf8Text.h"

namespace qavlo
{
namespace
{
// A placeholder for the maker's server; QAVLO_FIRMWARE_URL names the real one.
constexpr const char* defaultServerAddress = "https://firmware.qavlo.example/";
// fetchFirmwareList compares error messages with this text to tell noMatch from notAList, so both
// uses must stay the same string.
constexpr const char* noMatchText = "No firmware matches in the server, please try again manually!";

ListProblem problemOf (FetchOutcome outcome)
{
    switch (outcome)
    {
        case FetchOutcome::complete:    return ListProblem::none;
        case FetchOutcome::timedOut:    return ListProblem::timedOut;
        case FetchOutcome::cancelled:   return ListProblem::cancelled;
        // A status outside 2xx or an answer over the size limit is an answer, just not a list; the
        // other failures read as an unreachable server.
        case FetchOutcome::notOk:
        case FetchOutcome::tooLarge:    return ListProblem::notAList;
        case FetchOutcome::unreachable:
        case FetchOutcome::cutShort:
        case FetchOutcome::notWritten:  break;
    }
    return ListProblem::unreachable;
}

// An entry's product id; a missing or non-numeric "pid" reads 0, so that "102abc" is not 102.
int entryPid (const juce::ValueTree& entry)
{
    const auto text = entry["pid"].toString().trim();
    // One leading minus is allowed, and at most 9 digits keep the value inside int: "-12" reads
    // -12, while "102abc" and "1e3" read 0.
    const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
        return 0;
    return text.getIntValue();
}

// The list document as the server sends it, or what kept it from coming: no answer, none in
// time, or one larger than any list.
ListProblem readListDocument (const juce::URL& url, juce::MemoryBlock& document, const std::function<bool()>& cancelled)
{
    FetchOptions options;
    // The stall limit is the answer time-out too, so a list whose bytes stop arriving fails as
    // soon as one that never answers.
    options.answerTimeoutMs = options.stallTimeoutMs = currentNetworkTimeouts().answerMs;
    options.maxBytes = (juce::int64) untrustedxml::maxBytes;
    options.cancelled = cancelled;
    FetchOutcome outcome;
    {
        // The stream is closed in its own scope before the outcome is used, so the block holds
        // exactly what was written; on failure those partial bytes are dropped.
        juce::MemoryOutputStream out (document, false);
        outcome = fetchUrl (url, out, options);
    }
    if (outcome == FetchOutcome::complete)
        return ListProblem::none;
    document.reset();
    return problemOf (outcome);
}
} // namespace

juce::String firmwareServerAddress()
{
    auto address = utf8text::environmentVariable ("QAVLO_FIRMWARE_URL").trim();
    if (address.isEmpty())
        address = defaultServerAddress;
    return address.endsWithChar ('/') ? address : address + "/";
}

juce::URL firmwareListUrl (int pid)
{
    const bool special = pid == Product::rendoProX || pid == Product::rendoProXS;
    return juce::URL (firmwareServerAddress() + (special ? "firmware-special.xml" : "firmware.xml"));
}

juce::URL firmwareImageUrl (const juce::ValueTree& entry)
{
    // Without a path the address would be the server's root, whose page is no image.
    const auto path = entry["fw"].toString();
    // A path of only spaces also gives an empty URL; any other path is appended untrimmed.
    return path.trim().isEmpty() ? juce::URL() : juce::URL (firmwareServerAddress() + path);
}

std::unique_ptr<juce::XmlElement> parseFirmwareList (const juce::MemoryBlock& document)
{
    // The server's answer is read with the parser made for hostile text.
    return untrustedxml::parse (document.getData(), document.getSize());
}

int compareFirmwareVersions (const juce::String& a, const juce::String& b)
{
    const auto partsA = juce::StringArray::fromTokens (a.trim(), ".", {});
    const auto partsB = juce::StringArray::fromTokens (b.trim(), ".", {});
    // Missing parts read as empty text and so as 0: "1.2" equals "1.2.0", and "1.10" is newer than
    // "1.9" because 10 > 9.
    for (int i = 0; i < juce::jmax (partsA.size(), partsB.size()); ++i)
    {
        const auto x = partsA[i].getLargeIntValue(), y = partsB[i].getLargeIntValue();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

juce::ValueTree newestFirmware (const juce::ValueTree& list)
{
    juce::ValueTree newest;
    for (const auto& entry : list)
        if (! newest.isValid() || compareFirmwareVersions (entry["version"], newest["version"]) > 0)
            newest = entry;
    return newest;
}

juce::Result Product::fetchAvailableFirmwares (int pid, juce::ValueTree& list)
{
    return fetchFirmwareList (pid, list).result;
}

ListFetch fetchFirmwareList (int pid, juce::ValueTree& list, const std::function<bool()>& cancelled)
{
    if (pid < 0 || pid == Product::unknown)
        return { juce::Result::fail ("Cannot fetch firmware details for Unknown product"), ListProblem::unknownProduct };

    const auto url = firmwareListUrl (pid);
    // A failed probe, a cancel included, ends the fetch before the document is requested.
    if (const auto probe = problemOf (Network::probeWebsite (url, cancelled)); probe != ListProblem::none)
        return { juce::Result::fail ("The firmware server is currently unavailable."), probe };

    juce::MemoryBlock document;
    const auto problem = readListDocument (url, document, cancelled);
    // This runs even after a failed read; in that case the read's problem is reported in
    // preference to whatever readFirmwareList found.
    const auto result = readFirmwareList (document, pid, list);
    if (result.wasOk())
        return { result, ListProblem::none };
    if (problem != ListProblem::none)
        return { result, problem };
    return { result, result.getErrorMessage() == noMatchText ? ListProblem::noMatch : ListProblem::notAList };
}

juce::String describeListProblem (ListProblem problem)
{
    switch (problem)
    {
        case ListProblem::none:
        case ListProblem::cancelled:      return {};
        case ListProblem::unknownProduct: return "The unit's product is unknown, so the firmware server cannot be asked.";
        case ListProblem::unreachable:    return "The firmware server could not be reached.";
        case ListProblem::timedOut:       return "The firmware server did not answer in time.";
        case ListProblem::notAList:       return "The firmware server's answer is not a firmware list.";
        case ListProblem::noMatch:        return "The firmware server offers no firmware for this unit.";
    }
    return {};
}

juce::Result readFirmwareList (const juce::MemoryBlock& document, int pid, juce::ValueTree& list)
{
    const auto xml = parseFirmwareList (document);
    if (xml == nullptr)
        return juce::Result::fail ("Error connecting to server");

    // An invalid tree is refused before anything is parsed into it, so callers must pass a named
    // tree such as "firmwares".
    if (! list.isValid())
        return juce::Result::fail ("Could not read server response");
    list = juce::ValueTree::fromXml (*xml);

    // The product's entries are collected and put back alone: removing the others one by one
    // searches the list for each, which a list of many entries turns into minutes.
    juce::Array<juce::ValueTree> kept;
    for (const auto& entry : list)
        if (entryPid (entry) == pid)
            kept.add (entry);
    // kept holds references to the matching entries, so they survive the clearing and are appended
    // again in document order.
    list.removeAllChildren (nullptr);
    for (auto& entry : kept)
        list.appendChild (entry, nullptr);

    if (list.getNumChildren() == 0)
        return juce::Result::fail (noMatchText);
    return juce::Result::ok();
}
} // namespace qavlo
