/*
 * Makes and checks the program's private folders. makePrivate creates any missing folders on the
 * path with mode 0700. It then accepts the last folder only when lstat finds a real directory that
 * the effective user owns, with no group or other permission bits. runtimeFolder picks a subfolder
 * of XDG_RUNTIME_DIR when that is an absolute path to an owned, closed directory, and otherwise
 * one under stateHome; either choice goes through makePrivate.
 */
#include "PrivateFolder.h"

#include "Utf8Text.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace privatefolder
{
namespace
{
bool isOwnAndClosed (const struct stat& s)
{
    // The mask 077 covers the group and other bits: 0700 passes, 0750 fails.
    return S_ISDIR (s.st_mode) && s.st_uid == ::geteuid() && (s.st_mode & 077) == 0;
}

// Each folder made here is private from the start: there is no moment at which another account
// could reach into it.
bool makeMissing (const juce::File& folder)
{
    struct stat s {};
    // Anything already at the path, even a link or a file, ends the recursion here; makePrivate's
    // own checks then judge the last folder.
    if (::lstat (folder.getFullPathName().toRawUTF8(), &s) == 0 || folder.isRoot())
        return true;
    if (! makeMissing (folder.getParentDirectory()))
        return false;
    // EEXIST covers another process making the same folder between the lstat and the mkdir.
    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST;
}

juce::String octal (unsigned mode)
{
    // Keeps only the permission and special bits, so a directory mode of 040755 prints as 0755.
    return juce::String::formatted ("%04o", mode & 07777);
}
} // namespace

juce::Result makePrivate (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    const auto remedy = "; remove it, and Tessel Velmo makes its own";
    if (! makeMissing (folder))
        return juce::Result::fail ("The private folder " + path + " could not be made: " + utf8text::toString (std::strerror (errno)));

    // lstat, not stat: a symbolic link could lead anywhere, another account's folder included.
    struct stat s {};
    if (::lstat (path.toRawUTF8(), &s) != 0)
        return juce::Result::fail ("The private folder " + path + " cannot be read: " + utf8text::toString (std::strerror (errno)));
    if (S_ISLNK (s.st_mode))
        return juce::Result::fail ("The private folder " + path + " is a symbolic link" + remedy);
    if (! S_ISDIR (s.st_mode))
        return juce::Result::fail ("The private folder " + path + " is not a folder" + remedy);
    if (s.st_uid != ::geteuid())
        return juce::Result::fail ("The private folder " + path + " belongs to another account (user id "
                                   + juce::String ((juce::int64) s.st_uid) + ")" + remedy);
    if (! isOwnAndClosed (s))
        return juce::Result::fail ("The private folder " + path + " is open to other accounts (mode " + octal (s.st_mode)
                                   + "); make it private with chmod 700, or remove it");
    return juce::Result::ok();
}

juce::Result runtimeFolder (juce::File& folder)
{
    const auto runtime = utf8text::environmentVariable ("XDG_RUNTIME_DIR");
    struct stat s {};
    // stat follows a link here, but makePrivate still checks the chosen subfolder itself with
    // lstat.
    if (juce::File::isAbsolutePath (runtime) && ::stat (runtime.toRawUTF8(), &s) == 0 && isOwnAndClosed (s))
    {
        folder = juce::File (runtime).getChildFile ("tessel-velmo");
    }
    else
    {
        folder = stateHome().getChildFile ("tessel-velmo").getChildFile ("run");
    }
    return makePrivate (folder);
}

juce::File stateHome()
{
    // A relative XDG_STATE_HOME is ignored, as the XDG base directories ask.
    const auto given = utf8text::environmentVariable ("XDG_STATE_HOME");
    if (juce::File::isAbsolutePath (given))
        return juce::File (given);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/state");
}

juce::String programStateFolderName() { return "$XDG_STATE_HOME/tessel-velmo"; }
} // namespace privatefolder
