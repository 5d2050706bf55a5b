#include "WatchedProcess.h"

// No desktop programs to watch on Windows, whose file dialogs are the system's own: nothing starts.
struct WatchedProcess::Impl
{
};

WatchedProcess::WatchedProcess() = default;
WatchedProcess::~WatchedProcess() = default;

bool WatchedProcess::start (const juce::StringArray&, Finished) { return false; }

int WatchedProcess::processId() const { return 0; }

void WatchedProcess::stop() {}
