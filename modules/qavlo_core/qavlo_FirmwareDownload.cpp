#include "qavlo_FirmwareDownload.h"

#include "qavlo_MessageLoop.h"

#include <juce_cryptography/juce_cryptography.h>

namespace qavlo
{
namespace
{
// Runs the download to its end; false when it does not bring a whole image.
bool runDownload (const juce::URL& url, const juce::File& target, const DownloadOptions& options)
{
    auto source = url; // JUCE's downloadToFile is not const
    auto task = source.downloadToFile (target, juce::URL::DownloadTaskOptions());
    if (task == nullptr)
        return false;

    auto lastArrival = juce::Time::getMillisecondCounter();
    juce::int64 downloaded = 0;
    while (! task->isFinished())
    {
        pumpMessageLoop (32);
        const auto now = juce::Time::getMillisecondCounter();
        if (task->getLengthDownloaded() != downloaded)
        {
            downloaded = task->getLengthDownloaded();
            lastArrival = now;
        }
        // Deleting the task stops its thread.
        if (downloaded > options.maxBytes || task->getTotalLength() > options.maxBytes
            || (int) (now - lastArrival) > options.stallTimeoutMs)
            return false;
        if (options.progress)
            options.progress (downloaded, task->getTotalLength());
    }
    // The task counts an error page as a download: only a 2xx answer brings the image.
    return ! task->hadError() && task->statusCode() >= 200 && task->statusCode() <= 299
           && task->getLengthDownloaded() <= options.maxBytes;
}
} // namespace

bool fileHasSha256 (const juce::File& file, const juce::String& expectedSha256)
{
    const auto expected = expectedSha256.trim().toLowerCase();
    if (expected.length() != 64 || ! expected.containsOnly ("0123456789abcdef"))
        return false;
    return juce::SHA256 (file).toHexString() == expected;
}

bool downloadFirmwareWith (const juce::URL& url, const juce::File& target, const DownloadOptions& options)
{
    bool ok = runDownload (url, target, options);
    if (ok && options.expectedSha256.isNotEmpty())
        ok = fileHasSha256 (target, options.expectedSha256);
    if (! ok)
        target.deleteFile();
    return ok;
}

bool downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256)
{
    DownloadOptions options;
    options.expectedSha256 = expectedSha256;
    return downloadFirmwareWith (url, target, options);
}
} // namespace qavlo
