#pragma once

#include "qavlo_Product.h"

#include <functional>

// The firmware server: its address, its list documents and their entries. Each entry of a
// list document carries "pid", "name", "version", "fw" (the image's path under the server's
// root) and optionally "sha256" (the image's digest, 64 hex digits).
namespace qavlo
{
// The server's root, ending in "/": QAVLO_FIRMWARE_URL when set, else the maker's server.
juce::String firmwareServerAddress();

// The list document that offers firmware for pid.
juce::URL firmwareListUrl (int pid);

// Where an entry's image lies: the server's root followed by the entry's "fw"; an empty URL
// for an entry without "fw".
juce::URL firmwareImageUrl (const juce::ValueTree& entry);

// A list document from its bytes. Only these bytes are read: a document type declaration
// cannot make the reader fetch another file or address. Null when they are no XML document.
std::unique_ptr<juce::XmlElement> parseFirmwareList (const juce::MemoryBlock& document);

// The server's answer read as fetchAvailableFirmwares reads it, with its failure texts: the
// document's entries for pid become the list.
juce::Result readFirmwareList (const juce::MemoryBlock& document, int pid, juce::ValueTree& list);

// Why no firmware list could be had.
enum class ListProblem
{
    none,
    unknownProduct,
    unreachable,  // no server answers at the address
    timedOut,     // a server accepted the request but did not answer in time
    notAList,     // the answer is no firmware list
    noMatch,      // the list offers nothing for the product
    cancelled     // the caller asked to stop
};

struct ListFetch
{
    juce::Result result = juce::Result::ok();  // with fetchAvailableFirmwares' texts
    ListProblem problem = ListProblem::none;
};

// What fetchAvailableFirmwares does, saying why it failed. cancelled, when given, is asked
// while the requests wait; the calling thread's message loop keeps running meanwhile.
ListFetch fetchFirmwareList (int pid, juce::ValueTree& list, const std::function<bool()>& cancelled = {});

// A sentence for the user that says why no list could be had; empty for none.
juce::String describeListProblem (ListProblem);

// Orders version texts as numbers part by part ("1.10" after "1.9"); missing parts count 0.
// Negative, zero or positive as a is older than, equal to or newer than b.
int compareFirmwareVersions (const juce::String& a, const juce::String& b);

// The entry with the highest "version", the first of equals; invalid when the list is empty.
juce::ValueTree newestFirmware (const juce::ValueTree& list);
} // namespace qavlo
