#pragma once

#include <juce_events/juce_events.h>
#include <functional>
#include <memory>

// Keeps the editor to one instance and hands a second launch's command line to the running
// one. The running instance holds a lock on a small file beside the user's temporary files and
// leaves in it the loopback port it listens on (JUCE's own broadcast carries nothing on Linux).
//
// The identity is the application's name together with its settings folder: editors that keep
// their settings elsewhere (tests do) are never each other's second instance.
class SingleInstanceLink
{
public:
    using Handler = std::function<void (const juce::String& commandLine)>;

    SingleInstanceLink (juce::String appName, const juce::File& settingsFolder);
    ~SingleInstanceLink();

    // Makes this the running instance; false when another instance of the same identity is.
    // Where no lock can be had at all (no temporary folder), it goes ahead as the instance.
    bool claim();
    // In the running instance: start listening; the handler runs on the message thread.
    bool listen (Handler handler);
    // In a second launch: send the command line; false when no instance answered.
    bool sendToRunningInstance (const juce::String& commandLine) const;

    juce::File getPortFile() const;

private:
    class Server;
    juce::String identity;
    int lockedFile = -1;
    std::unique_ptr<Server> server;
};
