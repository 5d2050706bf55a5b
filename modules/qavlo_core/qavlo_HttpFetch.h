#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qavlo
{
// How long the program waits on the firmware server. Tests shorten them with
// ScopedNetworkTimeouts so that a silent server costs them a moment, not half a minute.
struct NetworkTimeouts
{
    int probeMs = 2000;    // one attempt of the reachability test
    int answerMs = 10000;  // from the request to the first bytes of the answer
    int stallMs = 30000;   // between two pieces of an image
};

NetworkTimeouts currentNetworkTimeouts();

class ScopedNetworkTimeouts
{
public:
    explicit ScopedNetworkTimeouts (NetworkTimeouts);
    ~ScopedNetworkTimeouts();
    ScopedNetworkTimeouts (const ScopedNetworkTimeouts&) = delete;
    ScopedNetworkTimeouts& operator= (const ScopedNetworkTimeouts&) = delete;

private:
    NetworkTimeouts previous;
};

enum class FetchOutcome
{
    complete,     // a 2xx answer, read whole
    unreachable,  // no answer: no server, connection refused, name unknown
    timedOut,     // the answer did not start, or stopped, within its time
    notOk,        // an answer whose status is not 2xx
    tooLarge,     // more bytes than allowed
    cutShort,     // the answer ended before its end
    cancelled,    // the caller asked to stop
    notWritten    // the bytes could not be stored
};

struct FetchOptions
{
    int answerTimeoutMs = currentNetworkTimeouts().answerMs;
    int stallTimeoutMs = currentNetworkTimeouts().stallMs;
    juce::int64 maxBytes = 1024 * 1024;
    bool statusOnly = false;  // stop once the status is known; nothing is read into out
    // Both are called on the calling thread between its waits. True ends the fetch.
    std::function<bool()> cancelled;
    // Bytes so far and the total (-1 when the server does not say).
    std::function<void (juce::int64 done, juce::int64 total)> progress;
};

// Fetches url (GET, up to 5 redirects) into out on a thread of its own. Meanwhile the calling
// thread keeps its message loop running in 32 ms slices (any other thread just waits), so
// the window stays alive and the caller can cancel. Returns after that thread has ended:
// out is not touched afterwards. status, when given, receives the HTTP status (0: none).
FetchOutcome fetchUrl (const juce::URL& url, juce::OutputStream& out, const FetchOptions& options, int* status = nullptr);
} // namespace qavlo
