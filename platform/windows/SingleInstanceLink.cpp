#include "SingleInstanceLink.h"
#include "Utf8Text.h"
#include "WindowsHeaders.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// On Windows the lock is a named mutex and the hand-over a named pipe, both in the session's
// own namespace, both named after the account's SID and made with an access list that lets in
// only the account and the system. A name someone else took first is not ours: the mutex is
// made with the account as its owner and checked for it, the pipe is made as the first
// instance of its name, and each end checks that the process at the other end runs as the
// account. Another account can neither receive the command line nor keep the editor from
// starting: where a name is taken, the start goes ahead as the instance and says why.
namespace
{
juce::String sidText (PSID sid)
{
    LPWSTR text = nullptr;
    if (sid == nullptr || ! ConvertSidToStringSidW (sid, &text))
        return {};
    juce::String result (text);
    LocalFree (text);
    return result;
}

juce::String userOfToken (HANDLE token)
{
    DWORD size = 0;
    GetTokenInformation (token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::vector<char> buffer (size);
    if (! GetTokenInformation (token, TokenUser, buffer.data(), size, &size))
        return {};
    return sidText (reinterpret_cast<TOKEN_USER*> (buffer.data())->User.Sid);
}

// The account a process runs as, as "S-1-5-21-..."; empty when it cannot be told.
juce::String accountOfProcess (HANDLE process)
{
    HANDLE token = nullptr;
    if (! OpenProcessToken (process, TOKEN_QUERY, &token))
        return {};
    auto result = userOfToken (token);
    CloseHandle (token);
    return result;
}

juce::String accountOfProcessId (ULONG processId)
{
    auto* process = OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr)
        return {};
    auto result = accountOfProcess (process);
    CloseHandle (process);
    return result;
}

// Security attributes for an object that the account owns and only it and the system may open.
class PrivateSecurity
{
public:
    explicit PrivateSecurity (const juce::String& account)
    {
        const auto sddl = "O:" + account + "D:P(A;;GA;;;" + account + ")(A;;GA;;;SY)";
        if (account.isNotEmpty()
            && ConvertStringSecurityDescriptorToSecurityDescriptorW (sddl.toWideCharPointer(), SDDL_REVISION_1, &descriptor, nullptr))
            attributes.lpSecurityDescriptor = descriptor;
    }
    ~PrivateSecurity()
    {
        if (descriptor != nullptr)
            LocalFree (descriptor);
    }
    PrivateSecurity (const PrivateSecurity&) = delete;
    PrivateSecurity& operator= (const PrivateSecurity&) = delete;

    SECURITY_ATTRIBUTES* get() { return descriptor != nullptr ? &attributes : nullptr; }

private:
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes { sizeof (SECURITY_ATTRIBUTES), nullptr, FALSE };
};

juce::String ownerOf (HANDLE object)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo (object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return {};
    auto result = sidText (owner);
    LocalFree (descriptor);
    return result;
}

struct Handle
{
    HANDLE h = nullptr;
    Handle() = default;
    explicit Handle (HANDLE handle) : h (handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() { reset(); }
    Handle (const Handle&) = delete;
    Handle& operator= (const Handle&) = delete;
    void reset (HANDLE handle = nullptr)
    {
        if (h != nullptr)
            CloseHandle (h);
        h = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }
};

constexpr DWORD longestCommandLine = 1 << 16;
} // namespace

// Holds the mutex once claimed, and the pipe's listening thread once listening.
class SingleInstanceLink::Server
{
public:
    Server (std::wstring pipeName, juce::String account) : pipe (std::move (pipeName)), account (std::move (account)) {}

    ~Server()
    {
        if (listener.joinable())
        {
            SetEvent (stop.h);
            listener.join();
        }
        *alive = false;
    }

    // The pipe's first instance, made here so that a name someone else holds fails at once.
    bool start (Handler handler)
    {
        PrivateSecurity security (account);
        if (security.get() == nullptr || stop.h == nullptr)
            return false;
        Handle first (makeInstance (security, true));
        if (first.h == nullptr)
            return false;
        listener = std::thread ([this, firstInstance = first.h, handler = std::move (handler)]() mutable
                                { listen (firstInstance, std::move (handler)); });
        first.h = nullptr;
        return true;
    }

    Handle mutex;

private:
    HANDLE makeInstance (PrivateSecurity& security, bool first)
    {
        return CreateNamedPipeW (pipe.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                 PIPE_UNLIMITED_INSTANCES, 0, longestCommandLine, 0, security.get());
    }

    // Waits for the overlapped operation or the stop; false when stopped or failed.
    bool finish (HANDLE instance, OVERLAPPED& overlapped, BOOL started, DWORD& transferred)
    {
        if (! started)
        {
            const auto error = GetLastError();
            if (error == ERROR_PIPE_CONNECTED)
                return true;
            if (error != ERROR_IO_PENDING)
                return false;
        }
        HANDLE events[] = { overlapped.hEvent, stop.h };
        if (WaitForMultipleObjects (2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
        {
            CancelIo (instance);
            GetOverlappedResult (instance, &overlapped, &transferred, TRUE);
            return false;
        }
        return GetOverlappedResult (instance, &overlapped, &transferred, FALSE) != 0;
    }

    void listen (HANDLE firstInstance, Handler handler)
    {
        PrivateSecurity security (account);
        Handle instance (firstInstance);
        Handle event (CreateEventW (nullptr, TRUE, FALSE, nullptr));
        while (instance.h != nullptr && event.h != nullptr && WaitForSingleObject (stop.h, 0) != WAIT_OBJECT_0)
        {
            ResetEvent (event.h);
            OVERLAPPED overlapped {};
            overlapped.hEvent = event.h;
            DWORD transferred = 0;
            if (! finish (instance.h, overlapped, ConnectNamedPipe (instance.h, &overlapped), transferred))
            {
                if (WaitForSingleObject (stop.h, 0) == WAIT_OBJECT_0)
                    return;
                instance.reset (makeInstance (security, false));
                continue;
            }
            // Only a process of the account may hand a command line over; the access list
            // already keeps others out, and this also holds where it could not be set.
            ULONG client = 0;
            const bool ours = GetNamedPipeClientProcessId (instance.h, &client) && accountOfProcessId (client) == account;
            std::string text;
            while (ours && text.size() < longestCommandLine)
            {
                char buffer[4096];
                ResetEvent (event.h);
                OVERLAPPED reading {};
                reading.hEvent = event.h;
                DWORD read = 0;
                if (! finish (instance.h, reading, ReadFile (instance.h, buffer, sizeof (buffer), &read, &reading), read) || read == 0)
                    break;
                text.append (buffer, read);
            }
            DisconnectNamedPipe (instance.h);
            if (ours)
            {
                juce::MessageManager::callAsync ([alive = alive, handler, commandLine = utf8text::toString (text.data(), text.size())]
                {
                    if (*alive)
                        handler (commandLine);
                });
            }
        }
    }

    std::wstring pipe;
    juce::String account;
    Handle stop { CreateEventW (nullptr, TRUE, FALSE, nullptr) };
    std::thread listener;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};

namespace
{
juce::String thisAccount()
{
    return accountOfProcess (GetCurrentProcess());
}

// The session-local name of the account's instance of this identity.
juce::String objectName (const juce::String& identity, const juce::String& account)
{
    return "tessel-velmo-" + account + "-" + juce::String::toHexString (identity.hashCode64());
}
} // namespace

SingleInstanceLink::SingleInstanceLink (juce::String appName, const juce::File& settingsFolder)
    : identity (appName + " " + juce::String::toHexString (settingsFolder.getFullPathName().hashCode64()))
{
    if (thisAccount().isEmpty())
        problem = "The account running the editor could not be told (" + windowsplatform::errorText (GetLastError())
                + "); more than one editor may run";
}

SingleInstanceLink::~SingleInstanceLink() = default;

juce::File SingleInstanceLink::getLockFile() const { return {}; }
juce::File SingleInstanceLink::getSocketFile() const { return {}; }

bool SingleInstanceLink::claim()
{
    if (server != nullptr)
        return true;
    const auto account = thisAccount();
    if (account.isEmpty())
        return true;
    const auto name = objectName (identity, account);
    auto claimed = std::make_unique<Server> (("\\\\.\\pipe\\" + name).toWideCharPointer(), account);
    PrivateSecurity security (account);
    SetLastError (0);
    claimed->mutex.reset (CreateMutexW (security.get(), FALSE, ("Local\\" + name).toWideCharPointer()));
    const auto error = GetLastError();
    if (claimed->mutex.h == nullptr)
    {
        problem = "The editor's lock is held by something that is not this account's editor ("
                + windowsplatform::errorText (error) + "); more than one editor may run";
        return true;
    }
    if (error == ERROR_ALREADY_EXISTS)
    {
        if (ownerOf (claimed->mutex.h) == account)
            return false;
        problem = "The editor's lock was made by another account; more than one editor may run";
    }
    server = std::move (claimed);
    return true;
}

bool SingleInstanceLink::listen (Handler handler)
{
    if (server == nullptr || server->mutex.h == nullptr || ! problem.isEmpty())
        return false;
    if (server->start (std::move (handler)))
        return true;
    problem = "The editor cannot listen for later starts (" + windowsplatform::errorText (GetLastError())
            + "); a second start opens a second editor";
    return false;
}

bool SingleInstanceLink::sendToRunningInstance (const juce::String& commandLine) const
{
    const auto account = thisAccount();
    if (account.isEmpty())
        return false;
    const auto pipe = "\\\\.\\pipe\\" + objectName (identity, account);
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        // As an identification only: the listener may tell who sends, not act as them.
        Handle end (CreateFileW (pipe.toWideCharPointer(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (end.h == nullptr)
        {
            if (GetLastError() != ERROR_PIPE_BUSY || ! WaitNamedPipeW (pipe.toWideCharPointer(), 2000))
                return false;
            continue;
        }
        // The command line holds file paths: it goes only to a listener of the account's own.
        ULONG serverProcess = 0;
        if (! GetNamedPipeServerProcessId (end.h, &serverProcess) || accountOfProcessId (serverProcess) != account)
            return false;
        const auto* bytes = commandLine.toRawUTF8();
        const auto size = (DWORD) std::min<size_t> (commandLine.getNumBytesAsUTF8(), longestCommandLine - 1);
        DWORD written = 0;
        // Closing at once could take what is still in the pipe with it: wait until it is read.
        return WriteFile (end.h, bytes, size, &written, nullptr) && written == size && FlushFileBuffers (end.h);
    }
    return false;
}
