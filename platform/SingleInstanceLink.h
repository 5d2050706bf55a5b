#pragma once

#include <juce_events/juce_events.h>
#include <functional>
#include <memory>

// Keeps the editor to one instance and hands a second launch's command line to the running
// one. The running instance holds a lock and listens for later launches: on Linux a locked
// file in the account's private folder (see PrivateFolder.h) and a local socket beside it, on
// Windows a named mutex and a named pipe of the account's session, named after the account.
// Nobody but the account can reach either, and each end also checks that the other is the same
// account: another account can neither receive the command line (file paths and all) nor keep
// the editor from starting.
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
    // Where there is no private folder to hold the lock in, it goes ahead as the instance, and
    // getProblem() says why.
    bool claim();
    // In the running instance: start listening; the handler runs on the message thread.
    bool listen (Handler handler);
    // In a second launch: send the command line; false when no instance took it.
    bool sendToRunningInstance (const juce::String& commandLine) const;

    // Why this launch cannot keep to one instance, as a sentence; empty when it can.
    juce::String getProblem() const { return problem; }
    // Where Linux keeps the lock and the socket; none on Windows.
    juce::File getLockFile() const;
    juce::File getSocketFile() const;

private:
    class Server;
    juce::String identity;
    juce::File folder;
    juce::String problem;
    int lockedFile = -1;
    std::unique_ptr<Server> server;
};
