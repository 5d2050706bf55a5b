#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// XML that comes from outside the program (mapping files, the firmware server's answers).
// JUCE's own parser hangs, crashes and reads past its buffer on some malformed documents, so
// such text is read with expat instead and only the result is handed to JUCE.
//
// Refused (nullptr): documents that are not well-formed, not valid in their encoding, larger
// than maxBytes, nested deeper than maxDepth, with more than maxNames different names (which
// also bounds the attributes of one element), entity expansion beyond a small factor of the
// document, and any reference to an external entity.
// A document type declaration never makes the reader open a file or an address.
// Character data is dropped: every caller turns the result into a ValueTree, which has no
// place for it.
namespace untrustedxml
{
constexpr size_t maxBytes = 1024 * 1024; // the largest real document is a few kilobytes
constexpr int maxDepth = 256;
// Different element and attribute names in one document: JUCE keeps every name in one sorted
// pool for the whole run, and a hundred thousand new ones take it minutes to insert.
constexpr int maxNames = 256;

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);

// Refuses a file over maxBytes before reading it whole.
std::unique_ptr<juce::XmlElement> parse (const juce::File& file);
} // namespace untrustedxml
