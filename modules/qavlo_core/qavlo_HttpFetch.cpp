#include "qavlo_HttpFetch.h"

#include "qavlo_MessageLoop.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace qavlo
{
namespace
{
juce::SpinLock timeoutsLock;
NetworkTimeouts timeouts;

// The request, run on its own thread. Everything the waiting thread reads is atomic.
// The stream is cancelled from the waiting thread, which JUCE's streams allow for a call that
// waits on the network (connect and read hold the stream's own lock around their use of curl).
// The calls that only look at the stream's state (status, length, error) do not take that
// lock, so this thread makes them under streamLock, and a cancel takes it too: a cancel then
// comes either before such a call, which is then not made, or after it. (JUCE's read() also
// looks at the error state, unlocked, as it starts; that look is JUCE's own, and its answer
// does not matter: the read checks again under the stream's lock.)
class FetchThread final : public juce::Thread
{
public:
    FetchThread (const juce::URL& url, juce::OutputStream& target, const FetchOptions& options)
        : juce::Thread ("Firmware server request"), stream (url, false), out (target),
          maxBytes (options.maxBytes), statusOnly (options.statusOnly)
    {
        // curl applies this time-out to every pause of the answer, so it gets the longer of
        // the two limits; the waiting thread holds the request to both.
        stream.withConnectionTimeout (juce::jmax (options.answerTimeoutMs, options.stallTimeoutMs, 1000))
              .withNumRedirectsToFollow (5);
    }

    ~FetchThread() override { stopThread (-1); }

    // Ends a connection attempt or a read under way; the thread then finishes soon.
    void abort()
    {
        const std::lock_guard<std::mutex> lock (streamLock);
        signalThreadShouldExit();
        stream.cancel();
    }

    std::atomic<bool> answered { false };
    std::atomic<juce::int64> received { 0 }, total { -1 };
    std::atomic<int> status { 0 };
    std::atomic<FetchOutcome> outcome { FetchOutcome::unreachable };
    juce::WaitableEvent finished { true };

private:
    void run() override
    {
        outcome = fetch();
        finished.signal();
    }

    FetchOutcome fetch()
    {
        const bool connected = stream.connect (nullptr);
        {
            const std::lock_guard<std::mutex> lock (streamLock);
            if (threadShouldExit())
                return FetchOutcome::cancelled;
            status = connected ? stream.getStatusCode() : 0;
            total = stream.getTotalLength();
        }
        if (status == 0)
            return FetchOutcome::unreachable;
        answered = true;
        if (status < 200 || status > 299)
            return FetchOutcome::notOk;
        if (statusOnly)
            return FetchOutcome::complete;
        if (total > maxBytes)
            return FetchOutcome::tooLarge;

        juce::HeapBlock<char> buffer (bufferSize);
        for (;;)
        {
            const int got = stream.read (buffer.get(), bufferSize);
            if (threadShouldExit())
                return FetchOutcome::cancelled;
            if (got <= 0)
                break;
            if (received + got > maxBytes)
                return FetchOutcome::tooLarge;
            if (! out.write (buffer.get(), (size_t) got))
                return FetchOutcome::notWritten;
            received += got;
        }
        // curl counts an answer cut short as an error; the length check holds the stream to
        // the length the server gave as well.
        bool failed = false;
        {
            const std::lock_guard<std::mutex> lock (streamLock);
            if (threadShouldExit())
                return FetchOutcome::cancelled;
            failed = stream.isError();
        }
        if (failed || (total >= 0 && received != total))
            return FetchOutcome::cutShort;
        out.flush();
        return FetchOutcome::complete;
    }

    // A read returns only once it has all it asked for (or the answer ends), so small reads
    // keep the count of bytes received, and with it the stall limit, close to the truth.
    static constexpr int bufferSize = 512;
    std::mutex streamLock;
    juce::WebInputStream stream;
    juce::OutputStream& out;
    const juce::int64 maxBytes;
    const bool statusOnly;
};

// Waits up to ms for the event, keeping the message loop alive on the message thread.
void waitSlice (juce::WaitableEvent& event, int ms)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread())
    {
        event.wait (ms);
        return;
    }
    // Once the application has been asked to quit the loop returns at once; the slice is then
    // waited here, so that the wait does not spin.
    if (mm->hasStopMessageBeenSent())
        event.wait (ms);
    else
        pumpMessageLoop (ms);
}
} // namespace

NetworkTimeouts currentNetworkTimeouts()
{
    const juce::SpinLock::ScopedLockType lock (timeoutsLock);
    return timeouts;
}

ScopedNetworkTimeouts::ScopedNetworkTimeouts (NetworkTimeouts shorter)
{
    const juce::SpinLock::ScopedLockType lock (timeoutsLock);
    previous = timeouts;
    timeouts = shorter;
}

ScopedNetworkTimeouts::~ScopedNetworkTimeouts()
{
    const juce::SpinLock::ScopedLockType lock (timeoutsLock);
    timeouts = previous;
}

FetchOutcome fetchUrl (const juce::URL& url, juce::OutputStream& out, const FetchOptions& options, int* status)
{
    FetchThread request (url, out, options);
    if (! request.startThread())
        return FetchOutcome::unreachable;

    auto lastChange = juce::Time::getMillisecondCounter();
    juce::int64 lastReceived = 0;
    bool lastAnswered = false;
    std::optional<FetchOutcome> stopped;
    while (! request.finished.wait (0))
    {
        waitSlice (request.finished, 32);
        const auto now = juce::Time::getMillisecondCounter();
        const bool answered = request.answered;
        const auto received = request.received.load();
        if (answered != lastAnswered || received != lastReceived)
        {
            lastAnswered = answered;
            lastReceived = received;
            lastChange = now;
        }
        if (options.progress)
            options.progress (received, request.total);

        const int limit = answered ? options.stallTimeoutMs : options.answerTimeoutMs;
        if (options.cancelled && options.cancelled())
            stopped = FetchOutcome::cancelled;
        else if ((int) (now - lastChange) > limit)
            stopped = FetchOutcome::timedOut;
        if (stopped)
        {
            request.abort();
            break;
        }
    }
    // The thread ends within a second of an abort; the window stays alive meanwhile.
    while (! request.finished.wait (0))
        waitSlice (request.finished, 32);
    request.waitForThreadToExit (-1);

    if (status != nullptr)
        *status = request.status;
    return stopped ? *stopped : request.outcome.load();
}
} // namespace qavlo
