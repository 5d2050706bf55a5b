#pragma once

#include <juce_events/juce_events.h>
#include <functional>
#include <memory>

// Hands a second launch's command line to the running instance. JUCE detects the running
// instance itself, but on Linux its broadcast carries nothing, so the running instance listens
// on a loopback socket whose port it leaves in a small file beside the user's temporary files.
class SingleInstanceLink
{
public:
    using Handler = std::function<void (const juce::String& commandLine)>;

    explicit SingleInstanceLink (juce::String appName);
    ~SingleInstanceLink();

    // In the running instance: start listening; the handler runs on the message thread.
    bool listen (Handler handler);
    // In a second launch: send the command line; false when no instance answered.
    bool sendToRunningInstance (const juce::String& commandLine) const;

    juce::File getPortFile() const;

private:
    class Server;
    juce::String appName;
    std::unique_ptr<Server> server;
};
