#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qavlo
{
// Downloads a firmware image into target on JUCE's download thread. Meanwhile the calling
// thread keeps its message loop running in 32 ms slices (other threads just wait).
// False when no download starts, it fails (an HTTP status other than 2xx included), or,
// with expectedSha256 given, the image's SHA-256 differs from it (64 hex digits, any case).
// After a failure target holds no image.
bool downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256 = {});

// The same, telling progress between slices: bytes so far and the total (-1 when the server
// does not say).
using DownloadProgress = std::function<void (juce::int64 done, juce::int64 total)>;
bool downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256,
                       const DownloadProgress& progress);

// Whether the file's SHA-256 is the given digest (64 hex digits, any case).
bool fileHasSha256 (const juce::File& file, const juce::String& expectedSha256);
} // namespace qavlo
