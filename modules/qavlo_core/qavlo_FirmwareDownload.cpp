/*
 * Downloads a firmware image through fetchUrl into a freshly emptied target file, then optionally
 * compares the file's SHA-256 with an expected digest. downloadFirmware puts only the digest into
 * default options and passes on to downloadFirmwareWith. That function deletes the target whenever
 * the fetch did not complete or the digest differs. It still reports the fetch's own outcome, so a
 * digest mismatch shows as complete.
 */
#include "qavlo_FirmwareDownload.h"

#include <juce_cryptography/juce_cryptography.h>

namespace qavlo
{
namespace
{
// Runs the download to its end; complete only when it brings a whole image.
FetchOutcome runDownload (const juce::URL& url, const juce::File& target, const DownloadOptions& options)
{
    juce::FileOutputStream out (target);
    // The file is emptied first; otherwise an existing longer file would keep its old tail after a
    // shorter image.
    if (out.failedToOpen() || ! out.setPosition (0) || out.truncate().failed())
        return FetchOutcome::notWritten;

    FetchOptions fetch;
    fetch.answerTimeoutMs = options.answerTimeoutMs;
    fetch.stallTimeoutMs = options.stallTimeoutMs;
    fetch.maxBytes = options.maxBytes;
    fetch.cancelled = options.cancelled;
    fetch.progress = options.progress;
    return fetchUrl (url, out, fetch);
}
} // namespace

bool fileHasSha256 (const juce::File& file, const juce::String& expectedSha256)
{
    const auto expected = expectedSha256.trim().toLowerCase();
    // A digest that is not 64 hex digits after trimming and lower-casing matches no file.
    if (expected.length() != 64 || ! expected.containsOnly ("0123456789abcdef"))
        return false;
    return juce::SHA256 (file).toHexString() == expected;
}

bool downloadFirmwareWith (const juce::URL& url, const juce::File& target, const DownloadOptions& options,
                           FetchOutcome* outcome)
{
    auto result = runDownload (url, target, options);
    bool ok = result == FetchOutcome::complete;
    if (ok && options.expectedSha256.isNotEmpty())
        ok = fileHasSha256 (target, options.expectedSha256);
    if (! ok)
        target.deleteFile();
    if (outcome != nullptr)
        *outcome = result;
    return ok;
}

bool downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256)
{
    DownloadOptions options;
    options.expectedSha256 = expectedSha256;
    return downloadFirmwareWith (url, target, options);
}
} // namespace qavlo
