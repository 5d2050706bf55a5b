#pragma once

#include "ScopedEnvironmentVariable.h"

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <memory>
#include <optional>
#include <vector>

namespace firmwaretest
{
// One entry of a served list document; attributes left empty are left out.
struct ListEntry
{
    juce::String pid, name, version, fw, sha256 {};
};

// A real HTTP server on 127.0.0.1, on a port the system picks, serving a temporary folder: the
// tests' firmware_server.py, whose comment says which paths stand for broken answers. While it
// lives QAVLO_FIRMWARE_URL points the program at it; afterwards the variable is as it was. The
// server stops with the object, and also when the test process dies.
// A Windows build under Wine cannot start Linux's python3: there the server comes from the
// script's launcher, which the Windows test run starts on the Linux side and names in
// VELMO_FIRMWARE_LAUNCHER_PORT; the folder it serves is reached through Wine's drive Z:.
class FirmwareServer
{
public:
    FirmwareServer()
    {
       #if JUCE_WINDOWS
        startFromLauncher();
       #else
        folder = juce::File::createTempFile ("velmo-fwserver");
        folder.createDirectory();
        if (process.start (juce::StringArray { "python3", VELMO_FIRMWARE_SERVER_SCRIPT, "serve", folder.getFullPathName() },
                           juce::ChildProcess::wantStdOut))
        {
            // The first line is the port; nothing else is ever printed.
            juce::String line;
            char c = 0;
            while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
                line += c;
            port = line.trim().getIntValue();
        }
       #endif
        pointProgramHere.emplace ("QAVLO_FIRMWARE_URL", address().toRawUTF8());
    }

    ~FirmwareServer()
    {
        stop();
        pointProgramHere.reset();
        folder.deleteRecursively();
    }

    bool isRunning() const { return port > 0; }

    // From now on the program's requests, the list's included, go through "silent/".
    void answerSilently()
    {
        pointProgramHere.reset();
        pointProgramHere.emplace ("QAVLO_FIRMWARE_URL", (address() + "silent/").toRawUTF8());
    }

    // The server's root, ending in "/"; it keeps naming the same port after stop().
    juce::String address() const { return "http://127.0.0.1:" + juce::String (port) + "/"; }

    // Ends the server: the address then answers nothing, as a server that is down.
    void stop()
    {
        if (process.isRunning())
        {
            process.kill();
            process.waitForProcessToFinish (5000);
        }
        if (launcher != nullptr)
        {
            // The launcher ends the server once it sees its connection close; wait for that,
            // with a limit only a launcher that has gone wrong reaches.
            launcher.reset();
            const auto giveUpAt = juce::Time::getMillisecondCounter() + 60000;
            while (answers() && juce::Time::getMillisecondCounter() < giveUpAt)
                juce::Thread::sleep (20);
        }
    }

    juce::File file (const juce::String& path) const { return folder.getChildFile (path); }

    void addFile (const juce::String& path, const juce::String& text) const
    {
        file (path).getParentDirectory().createDirectory();
        file (path).replaceWithText (text);
    }

    // Serves the bytes at path; returns their SHA-256 as lower-case hex.
    juce::String addImage (const juce::String& path, const std::vector<std::uint8_t>& bytes) const
    {
        file (path).getParentDirectory().createDirectory();
        file (path).replaceWithData (bytes.data(), bytes.size());
        return juce::SHA256 (bytes.data(), bytes.size()).toHexString();
    }

    // Serves a list document (e.g. "firmware.xml") with these entries under a "firmwares" root.
    void addList (const juce::String& name, const std::vector<ListEntry>& entries) const
    {
        juce::XmlElement root ("firmwares");
        for (auto& e : entries)
        {
            auto* child = root.createNewChildElement ("firmware");
            const std::pair<const char*, juce::String> attributes[] {
                { "pid", e.pid }, { "name", e.name }, { "version", e.version }, { "fw", e.fw }, { "sha256", e.sha256 }
            };
            for (auto& [attribute, value] : attributes)
                if (value.isNotEmpty())
                    child->setAttribute (attribute, value);
        }
        addFile (name, root.toString());
    }

private:
    void startFromLauncher()
    {
        const auto launcherPort = juce::SystemStats::getEnvironmentVariable ("VELMO_FIRMWARE_LAUNCHER_PORT", {}).getIntValue();
        auto connection = std::make_unique<juce::StreamingSocket>();
        if (launcherPort <= 0 || ! connection->connect ("127.0.0.1", launcherPort, 5000))
            return;
        // One line: the server's port and the Linux path of the folder it serves.
        juce::String line;
        char c = 0;
        while (connection->waitUntilReady (true, 10000) == 1 && connection->read (&c, 1, true) == 1 && c != '\n')
            line += c;
        port = line.upToFirstOccurrenceOf (" ", false, false).getIntValue();
        folder = juce::File ("Z:" + line.fromFirstOccurrenceOf (" ", false, false).trim().replaceCharacter ('/', '\\'));
        if (port > 0 && folder.isDirectory())
            launcher = std::move (connection);
        else
            port = 0;
    }

    bool answers() const
    {
        juce::StreamingSocket probe;
        return probe.connect ("127.0.0.1", port, 1000);
    }

    juce::File folder;
    juce::ChildProcess process;
    std::unique_ptr<juce::StreamingSocket> launcher;
    int port = 0;
    std::optional<ScopedEnvironmentVariable> pointProgramHere;

    JUCE_DECLARE_NON_COPYABLE (FirmwareServer)
};
} // namespace firmwaretest
