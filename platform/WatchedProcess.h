#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>

// Another program, started from the message thread, whose standard output the message loop
// reads as it comes: nothing on the message thread ever waits for the program, and the program
// ends when this object goes.
class WatchedProcess
{
public:
    // Called on the message thread once the program has ended: its exit code (-1 when a signal
    // ended it) and everything it wrote to its standard output.
    using Finished = std::function<void (int exitCode, const juce::String& output)>;

    WatchedProcess();
    ~WatchedProcess();

    // Starts the program (arguments[0] a full path) with its standard input and error on the
    // null device; false when it could not be started. Message thread only, once.
    bool start (const juce::StringArray& arguments, Finished whenFinished);
    // Its process id while it runs, for finding its windows; 0 otherwise.
    int processId() const;
    // Ends the program now, without a call of whenFinished.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
