#include "SingleInstanceLink.h"

#include "PrivateFolder.h"
#include "Utf8Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// A command line is a few hundred bytes; anything much longer is not one.
constexpr size_t largestCommandLine = 1 << 20;

bool addressFor (const juce::File& socketFile, sockaddr_un& address)
{
    const auto path = socketFile.getFullPathName();
    address = {};
    address.sun_family = AF_UNIX;
    if ((size_t) path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.toRawUTF8(), (size_t) path.getNumBytesAsUTF8());
    return true;
}

// The folder already keeps other accounts out; this also holds should its mode be changed later.
bool peerIsThisAccount (int fd)
{
#ifdef SO_PEERCRED
    ucred peer {};
    socklen_t size = sizeof (peer);
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid (fd, &uid, &gid) == 0 && uid == ::geteuid();
#endif
}
} // namespace

// Takes connections and their bytes on the message thread, as JUCE's loop reports the socket
// ready: nothing waits, and a sender that stalls holds up nobody.
class SingleInstanceLink::Server
{
public:
    Server (int listeningSocket, Handler h) : listening (listeningSocket), handler (std::move (h))
    {
        juce::LinuxEventLoop::registerFdCallback (listening, [this] (int) { accept(); });
    }

    ~Server()
    {
        for (auto& [fd, bytes] : pending)
            drop (fd);
        juce::LinuxEventLoop::unregisterFdCallback (listening);
        ::close (listening);
    }

private:
    void accept()
    {
        const int fd = ::accept4 (listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (! peerIsThisAccount (fd))
        {
            ::close (fd);
            return;
        }
        pending[fd];
        juce::LinuxEventLoop::registerFdCallback (fd, [this] (int ready) { read (ready); });
    }

    void read (int fd)
    {
        auto found = pending.find (fd);
        if (found == pending.end())
            return;
        char buffer[4096];
        for (;;)
        {
            const auto got = ::read (fd, buffer, sizeof (buffer));
            if (got > 0 && found->second.size() + (size_t) got <= largestCommandLine)
            {
                found->second.append (buffer, (size_t) got);
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;   // more to come
            // The end of the command line, or a sender gone wrong.
            const auto commandLine = got == 0 ? juce::String::fromUTF8 (found->second.data(), (int) found->second.size())
                                              : juce::String();
            const bool complete = got == 0;
            drop (fd);
            pending.erase (found);
            if (complete && handler)
                handler (commandLine);
            return;
        }
    }

    static void drop (int fd)
    {
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
    }

    int listening;
    Handler handler;
    std::map<int, std::string> pending;   // each open connection and what it sent so far
};

SingleInstanceLink::SingleInstanceLink (juce::String appName, const juce::File& settingsFolder)
    : identity (appName + " " + juce::String::toHexString (settingsFolder.getFullPathName().hashCode64()))
{
    if (const auto result = privatefolder::runtimeFolder (folder); result.failed())
    {
        problem = result.getErrorMessage() + "; more than one editor may run";
        folder = juce::File();
    }
}

SingleInstanceLink::~SingleInstanceLink()
{
    server.reset();
    if (lockedFile >= 0)
    {
        // Removed while still locked: a launch that opened the lock file meanwhile finds it replaced.
        ::unlink (getSocketFile().getFullPathName().toRawUTF8());
        ::unlink (getLockFile().getFullPathName().toRawUTF8());
        ::close (lockedFile);
    }
}

juce::File SingleInstanceLink::getLockFile() const
{
    return folder.getChildFile (juce::File::createLegalFileName (identity) + ".lock");
}

juce::File SingleInstanceLink::getSocketFile() const
{
    return folder.getChildFile (juce::File::createLegalFileName (identity) + ".socket");
}

bool SingleInstanceLink::claim()
{
    if (lockedFile >= 0 || problem.isNotEmpty())
        return true;

    const auto path = getLockFile().getFullPathName();
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const int fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
        {
            problem = "The lock " + path + " could not be opened: " + utf8text::toString (std::strerror (errno)) + "; more than one editor may run";
            return true;
        }
        // flock, not fcntl: its lock belongs to this open file, so it also holds within one process.
        if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close (fd);
            return false;
        }
        // The instance before us may have removed the file between our open and our lock.
        struct stat locked {}, named {};
        if (::fstat (fd, &locked) == 0 && ::lstat (path.toRawUTF8(), &named) == 0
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
    sockaddr_un address;
    if (lockedFile < 0 || ! addressFor (getSocketFile(), address))
        return false;
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // With the lock held, a socket left here is one a stopped instance could not remove.
    ::unlink (address.sun_path);
    if (::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0 || ::listen (fd, 8) != 0)
    {
        ::close (fd);
        return false;
    }
    server = std::make_unique<Server> (fd, std::move (handler));
    return true;
}

bool SingleInstanceLink::sendToRunningInstance (const juce::String& commandLine) const
{
    sockaddr_un address;
    if (folder == juce::File() || ! addressFor (getSocketFile(), address))
        return false;

    // The running instance listens a moment after it has taken the lock.
    int fd = -1;
    for (int attempt = 0; attempt < 40 && fd < 0; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (50);
        fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        {
            ::close (fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return false;

    bool sent = peerIsThisAccount (fd);
    const auto* bytes = commandLine.toRawUTF8();
    for (size_t done = 0, size = commandLine.getNumBytesAsUTF8(); sent && done < size;)
    {
        const auto wrote = ::send (fd, bytes + done, size - done, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        sent = wrote > 0;
        done += sent ? (size_t) wrote : 0;
    }
    // The end of the stream marks the end of the command line; the instance reads it from the
    // socket's queue even after this launch has gone.
    ::close (fd);
    return sent;
}
