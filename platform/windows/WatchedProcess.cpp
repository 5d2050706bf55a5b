#include "WatchedProcess.h"

// No desktop programs to watch on Windows, whose file dialogs are the system's own: nothing starts.
struct WatchedProcess::Impl
{
    bool start (const juce::StringArray&, Finished) { return false; }
    void stop() {}
    int pid = 0;
};

WatchedProcess::WatchedProcess() : impl (std::make_unique<Impl>()) {}
WatchedProcess::~WatchedProcess() = default;

bool WatchedProcess::start (const juce::StringArray& arguments, Finished whenFinished)
{
    return impl->start (arguments, std::move (whenFinished));
}

int WatchedProcess::processId() const { return impl->pid; }

void WatchedProcess::stop() { impl->stop(); }
