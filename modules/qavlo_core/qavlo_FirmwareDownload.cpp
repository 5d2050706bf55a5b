#include "qavlo_FirmwareDownload.h"

#include "qavlo_MessageLoop.h"

#include <juce_cryptography/juce_cryptography.h>

namespace qavlo
{
bool fileHasSha256 (const juce::File& file, const juce::String& expectedSha256)
{
    const auto expected = expectedSha256.trim().toLowerCase();
    if (expected.length() != 64 || ! expected.containsOnly ("0123456789abcdef"))
        return false;
    return juce::SHA256 (file).toHexString() == expected;
}

bool downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256,
                       const DownloadProgress& progress)
{
    bool ok = false;
    {
        auto source = url; // JUCE's downloadToFile is not const
        auto task = source.downloadToFile (target, juce::URL::DownloadTaskOptions());
        if (task != nullptr)
        {
            while (! task->isFinished())
            {
                pumpMessageLoop (32);
                if (progress)
                    progress (task->getLengthDownloaded(), task->getTotalLength());
            }
            // The task counts an error page as a download: only a 2xx answer brings the image.
            ok = ! task->hadError() && task->statusCode() >= 200 && task->statusCode() <= 299;
        }
    }

    if (ok && expectedSha256.isNotEmpty())
        ok = fileHasSha256 (target, expectedSha256);

    if (! ok)
        target.deleteFile();
    return ok;
}

bool downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256)
{
    return downloadFirmware (url, target, expectedSha256, {});
}
} // namespace qavlo
