/*
 * claim opens and locks a port file in the temporary folder, named from the identity, which
 * includes a hash of the settings folder's path. listen starts a loopback server and writes its
 * port into that locked file. A second launch reads the port in sendToRunningInstance and sends
 * its command line as one message. The server makes and keeps a Receiver for each incoming
 * connection, and each Receiver calls the server's handler by reference, so the server must
 * outlive them.
 */
#include "SingleInstanceLink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr juce::uint32 magic = 0x7e55e1a1;

class Receiver final : public juce::InterprocessConnection
{
public:
    // true: callbacks arrive on the message thread; both ends pass the same magic number to JUCE's
    // connection.
    explicit Receiver (SingleInstanceLink::Handler& h) : juce::InterprocessConnection (true, magic), handler (h) {}
    ~Receiver() override { disconnect(); }
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock& message) override
    {
        if (handler)
            handler (message.toString());
    }

private:
    SingleInstanceLink::Handler& handler;
};
} // namespace

class SingleInstanceLink::Server final : public juce::InterprocessConnectionServer
{
public:
    explicit Server (Handler h) : handler (std::move (h)) {}
    ~Server() override
    {
        stop();
        // Stopped before the list is cleared, so no new connection is handed out during the
        // clearing.
        connections.clear();
    }

    Handler handler;

private:
    juce::InterprocessConnection* createConnectionObject() override
    {
        // The server owns what it hands out, so connections live until the server goes.
        connections.push_back (std::make_unique<Receiver> (handler));
        return connections.back().get();
    }

    std::vector<std::unique_ptr<Receiver>> connections;
};

SingleInstanceLink::SingleInstanceLink (juce::String appName, const juce::File& settingsFolder)
    : identity (appName + " " + juce::String::toHexString (settingsFolder.getFullPathName().hashCode64()))
{
}

SingleInstanceLink::~SingleInstanceLink()
{
    server.reset();
    if (lockedFile >= 0)
    {
        // Removed while still locked: a launch that opened it meanwhile finds it replaced.
        getPortFile().deleteFile();
        ::close (lockedFile);
    }
}

juce::File SingleInstanceLink::getPortFile() const
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (juce::File::createLegalFileName (identity) + ".instance-port");
}

bool SingleInstanceLink::claim()
{
    if (lockedFile >= 0)
        return true;

    const auto path = getPortFile().getFullPathName();
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const int fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Without a file, no lock can be had, so this launch goes ahead as the instance.
        if (fd < 0)
            return true;
        // flock, not fcntl: its lock belongs to this open file, so it also holds within one process.
        if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close (fd);
            // The lock is held elsewhere: another instance of the same identity is running.
            return false;
        }
        // The instance before us may have removed the file between our open and our lock.
        struct stat locked {}, named {};
        // The same device and inode mean the locked file is still the one at the path; otherwise
        // the loop tries again with the file now there.
        if (::fstat (fd, &locked) == 0 && ::stat (path.toRawUTF8(), &named) == 0
            && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
        {
            lockedFile = fd;
            return true;
        }
        ::close (fd);
    }
    return true;
}

bool SingleInstanceLink::listen (Handler handler)
{
    server = std::make_unique<Server> (std::move (handler));
    if (lockedFile < 0 || ! server->beginWaitingForSocket (0, "127.0.0.1"))
    {
        server.reset();
        return false;
    }
    // Written through the locked file itself: replacing the file would drop the lock.
    const auto port = juce::String (server->getBoundPort()).toStdString();
    // Truncated first, so a shorter port leaves no digits of a longer one behind, as 8080 written
    // over 49152 would.
    return ::ftruncate (lockedFile, 0) == 0 && ::pwrite (lockedFile, port.data(), port.size(), 0) == (ssize_t) port.size();
}

bool SingleInstanceLink::sendToRunningInstance (const juce::String& commandLine) const
{
    // A missing or empty file reads as 0, which counts as no running instance.
    const int port = getPortFile().loadFileAsString().trim().getIntValue();
    if (port <= 0)
        return false;

    class Sender final : public juce::InterprocessConnection
    {
    public:
        Sender() : juce::InterprocessConnection (false, magic) {}
        ~Sender() override { disconnect(); }
        void connectionMade() override {}
        void connectionLost() override {}
        void messageReceived (const juce::MemoryBlock&) override {}
    } sender;

    // Waits at most 1000 ms for the running instance to accept.
    if (! sender.connectToSocket ("127.0.0.1", port, 1000))
        return false;
    return sender.sendMessage (juce::MemoryBlock (commandLine.toRawUTF8(), commandLine.getNumBytesAsUTF8()));
}
