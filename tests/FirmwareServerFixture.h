#pragma once

#include "ScopedEnvironmentVariable.h"

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <optional>
#include <vector>

namespace firmwaretest
{
// One entry of a served list document; attributes left empty are left out.
struct ListEntry
{
    juce::String pid, name, version, fw, sha256 {};
};

// A real HTTP server on 127.0.0.1, on a port the system picks, serving a temporary folder.
// While it lives QAVLO_FIRMWARE_URL points the program at it; afterwards the variable is as
// it was. The server stops with the object, and also when the test process dies.
// Three kinds of path stand for broken answers: under "truncated/" the server promises 100000
// bytes, sends 1000 and closes; under "stall/" it sends the 1000 and then nothing for a minute;
// under "silent/" it accepts the request, says nothing for a minute, and then answers as for
// the path without "silent/" (so a program that waits that long gets a whole answer).
class FirmwareServer
{
public:
    FirmwareServer()
    {
        folder = juce::File::createTempFile ("velmo-fwserver");
        folder.createDirectory();

        // Prints its port once it listens; quits when its parent (this process) has gone.
        const char* script =
            "import functools, http.server, os, sys, threading, time\n"
            "class Quiet(http.server.SimpleHTTPRequestHandler):\n"
            "    def log_message(self, *args): pass\n"
            "    def do_GET(self):\n"
            "        if self.path.startswith('/silent/'):\n"
            "            time.sleep(60)\n"
            "            self.path = self.path[len('/silent'):]\n"
            "        if not self.path.startswith(('/stall/', '/truncated/')): return super().do_GET()\n"
            "        self.send_response(200)\n"
            "        self.send_header('Content-Length', '100000')\n"
            "        self.end_headers()\n"
            "        self.wfile.write(b'x' * 1000)\n"
            "        self.wfile.flush()\n"
            "        if self.path.startswith('/stall/'): time.sleep(60)\n"
            "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Quiet, directory=sys.argv[1]))\n"
            "parent = os.getppid()\n"
            "def watch():\n"
            "    while os.getppid() == parent: time.sleep(0.5)\n"
            "    os._exit(0)\n"
            "threading.Thread(target=watch, daemon=True).start()\n"
            "print(server.server_address[1], flush=True)\n"
            "server.serve_forever()\n";
        if (process.start (juce::StringArray { "python3", "-c", script, folder.getFullPathName() },
                           juce::ChildProcess::wantStdOut))
        {
            // The first line is the port; nothing else is ever printed.
            juce::String line;
            char c = 0;
            while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
                line += c;
            port = line.trim().getIntValue();
        }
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
    juce::File folder;
    juce::ChildProcess process;
    int port = 0;
    std::optional<ScopedEnvironmentVariable> pointProgramHere;

    JUCE_DECLARE_NON_COPYABLE (FirmwareServer)
};
} // namespace firmwaretest
