#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qavlo
{
// Downloads a firmware image into target on JUCE's download thread. Meanwhile the calling
// thread keeps its message loop running in 32 ms slices (other threads just wait).
// False when no download starts or it fails: an HTTP status other than 2xx, an answer larger
// than any firmware image or one that stalls included; and, with expectedSha256 given, when
// the image's SHA-256 differs from it (64 hex digits, any case).
// After a failure target holds no image.
bool downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256 = {});

struct DownloadOptions
{
    juce::String expectedSha256;  // empty: any image is taken
    // Told between slices: bytes so far and the total (-1 when the server does not say).
    std::function<void (juce::int64 done, juce::int64 total)> progress;
    juce::int64 maxBytes = 1024 * 1024;  // images are far smaller: more is no image
    int stallTimeoutMs = 30000;          // nothing arriving for this long ends the download
};

// The same, with the options spelt out.
bool downloadFirmwareWith (const juce::URL& url, const juce::File& target, const DownloadOptions&);

// Whether the file's SHA-256 is the given digest (64 hex digits, any case).
bool fileHasSha256 (const juce::File& file, const juce::String& expectedSha256);
} // namespace qavlo
