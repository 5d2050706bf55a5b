#include "PrivateFolder.h"

#include "Utf8Text.h"
#include "WindowsHeaders.h"

#include <aclapi.h>
#include <sddl.h>
#include <vector>

namespace privatefolder
{
namespace
{
// The account this program runs as: its security identifier, empty when it cannot be read.
std::vector<BYTE> accountSid()
{
    HANDLE token = nullptr;
    if (! OpenProcessToken (GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation (token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer (size);
    const bool read = size > 0 && GetTokenInformation (token, TokenUser, buffer.data(), size, &size);
    CloseHandle (token);
    if (! read)
        return {};
    const auto sid = reinterpret_cast<TOKEN_USER*> (buffer.data())->User.Sid;
    std::vector<BYTE> copy (GetLengthSid (sid));
    return CopySid ((DWORD) copy.size(), copy.data(), sid) ? copy : std::vector<BYTE> {};
}

juce::String sidText (PSID sid)
{
    wchar_t* text = nullptr;
    if (sid == nullptr || ! ConvertSidToStringSidW (sid, &text))
        return "unknown";
    juce::String result (text);
    LocalFree (text);
    return result;
}

// Accounts that may reach any folder of a user's on Windows, as root may on Linux.
bool isSystemOrAdministrators (PSID sid)
{
    return IsWellKnownSid (sid, WinLocalSystemSid) || IsWellKnownSid (sid, WinBuiltinAdministratorsSid);
}

// Each folder made here is private from the start: its access list names only the account
// (and the system) and takes nothing from the folder above, so there is no moment at which
// another account could reach into it.
bool makeMissing (const juce::File& folder, std::vector<BYTE>& sid, DWORD& error)
{
    const auto path = windowsplatform::widePath (folder);
    if (GetFileAttributesW (path.c_str()) != INVALID_FILE_ATTRIBUTES || folder.isRoot())
        return true;
    if (! makeMissing (folder.getParentDirectory(), sid, error))
        return false;
    const auto rules = "O:" + sidText (sid.data()) + "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;" + sidText (sid.data()) + ")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (! ConvertStringSecurityDescriptorToSecurityDescriptorW (rules.toWideCharPointer(), SDDL_REVISION_1, &descriptor, nullptr))
    {
        error = GetLastError();
        return false;
    }
    SECURITY_ATTRIBUTES attributes { sizeof (SECURITY_ATTRIBUTES), descriptor, FALSE };
    const bool made = CreateDirectoryW (path.c_str(), &attributes) || GetLastError() == ERROR_ALREADY_EXISTS;
    error = made ? 0 : GetLastError();
    LocalFree (descriptor);
    return made;
}
} // namespace

juce::Result makePrivate (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    const auto remedy = "; remove it, and Tessel Velmo makes its own";
    auto sid = accountSid();
    if (sid.empty())
        return juce::Result::fail ("The private folder " + path + " could not be made: the account's identity cannot be read: "
                                   + windowsplatform::errorText (GetLastError()));
    DWORD error = 0;
    if (! makeMissing (folder, sid, error))
        return juce::Result::fail ("The private folder " + path + " could not be made: " + windowsplatform::errorText (error));

    // The folder itself, never where a link or junction leads: that could be anywhere.
    const auto attributes = GetFileAttributesW (windowsplatform::widePath (folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return juce::Result::fail ("The private folder " + path + " cannot be read: " + windowsplatform::errorText (GetLastError()));
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return juce::Result::fail ("The private folder " + path + " is a symbolic link" + remedy);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return juce::Result::fail ("The private folder " + path + " is not a folder" + remedy);

    PSID owner = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    auto widePath = windowsplatform::widePath (folder);
    const auto read = GetNamedSecurityInfoW (widePath.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                             &owner, nullptr, &access, nullptr, &descriptor);
    if (read != ERROR_SUCCESS)
        return juce::Result::fail ("The private folder " + path + " cannot be read: " + windowsplatform::errorText (read));
    auto result = juce::Result::ok();
    if (owner == nullptr || ! EqualSid (owner, sid.data()))
    {
        result = juce::Result::fail ("The private folder " + path + " belongs to another account (" + sidText (owner) + ")" + remedy);
    }
    else if (access == nullptr)
    {
        result = juce::Result::fail ("The private folder " + path + " is open to every account" + remedy);
    }
    else
    {
        for (DWORD i = 0; i < access->AceCount && result.wasOk(); ++i)
        {
            ACE_HEADER* entry = nullptr;
            if (! GetAce (access, i, reinterpret_cast<void**> (&entry)) || entry->AceType != ACCESS_ALLOWED_ACE_TYPE)
                continue;
            const auto allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*> (entry);
            const PSID whom = &allowed->SidStart;
            if (allowed->Mask != 0 && ! EqualSid (whom, sid.data()) && ! isSystemOrAdministrators (whom))
                result = juce::Result::fail ("The private folder " + path + " is open to other accounts (" + sidText (whom) + ")" + remedy);
        }
    }
    LocalFree (descriptor);
    return result;
}

juce::File stateHome()
{
    // %LOCALAPPDATA% stays on this computer, unlike the roaming %APPDATA%, which suits what
    // only matters here. The variable is what the system set, or what a test put in its place.
    const auto given = utf8text::environmentVariable ("LOCALAPPDATA");
    if (juce::File::isAbsolutePath (given))
        return juce::File (given);
    return juce::File::getSpecialLocation (juce::File::windowsLocalAppData);
}

juce::String programStateFolderName() { return "%LOCALAPPDATA%\\tessel-velmo"; }

juce::Result runtimeFolder (juce::File& folder)
{
    folder = stateHome().getChildFile ("tessel-velmo").getChildFile ("run");
    return makePrivate (folder);
}
} // namespace privatefolder
