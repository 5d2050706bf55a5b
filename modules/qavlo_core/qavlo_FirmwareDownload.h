#pragma once

#include "qavlo_HttpFetch.h"

#include <functional>

namespace qavlo
{
// Downloads a firmware image into target on a thread of its own. Meanwhile the calling
// thread keeps its message loop running in 32 ms slices (other threads just wait).
// False when the download fails: no answer within 10 s, an HTTP status other than 2xx, an
// answer cut short, larger than any firmware image or one that stalls for 30 s; with
// expectedSha256 given, an image whose SHA-256 differs from it (64 hex digits, any case);
// and a download cancelled by the caller.
// After a failure target holds no image.
bool downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256 = {});

struct DownloadOptions
{
    juce::String expectedSha256;  // empty: any image is taken
    // Told between slices: bytes so far and the total (-1 when the server does not say).
    std::function<void (juce::int64 done, juce::int64 total)> progress;
    // Asked between slices: true ends the download, as a failure.
    std::function<bool()> cancelled;
    juce::int64 maxBytes = 1024 * 1024;  // images are far smaller: more is no image
    int answerTimeoutMs = currentNetworkTimeouts().answerMs;  // no answer by then ends the download
    int stallTimeoutMs = currentNetworkTimeouts().stallMs;    // nothing arriving for this long ends it too
};

// The same, with the options spelt out; outcome, when given, says how it ended.
bool downloadFirmwareWith (const juce::URL& url, const juce::File& target, const DownloadOptions&,
                           FetchOutcome* outcome = nullptr);

// Whether the file's SHA-256 is the given digest (64 hex digits, any case).
bool fileHasSha256 (const juce::File& file, const juce::String& expectedSha256);
} // namespace qavlo
