#include "FileReplacement.h"
#include "FileKinds.h"

#include <filesystem>
#include <optional>

namespace
{
namespace fs = std::filesystem;

// From UTF-8 as such: Windows reads a plain std::string in its ANSI code page.
fs::path pathOf (const juce::File& f) { return fs::u8path (f.getFullPathName().toRawUTF8()); }

// The file at the end of the chain of links, or nothing for a loop (or a chain longer than
// the system itself would follow).
std::optional<juce::File> realFile (juce::File file)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        if (! file.isSymbolicLink())
            return file;
        file = file.getLinkedTarget();
    }
    return std::nullopt;
}

// Renaming over a write-protected file would replace it anyway (and root may write
// everything), so a file that nobody may write counts as read-only here.
bool isWriteProtected (const juce::File& file, fs::perms permissions)
{
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return ! file.hasWriteAccess() || (permissions & writeBits) == fs::perms::none;
}
} // namespace

bool replaceFile (const juce::File& file, const std::function<void (juce::OutputStream&)>& write)
{
    const auto target = realFile (file);
    if (! target)
        return false;

    std::optional<fs::perms> permissions;
    if (target->exists())
    {
        // A folder, FIFO or device is never replaced by a file.
        std::error_code error;
        const auto status = fs::status (pathOf (*target), error);
        if (error || ! filekinds::isRegularFile (*target) || isWriteProtected (*target, status.permissions()))
            return false;
        permissions = status.permissions();
    }

    juce::TemporaryFile temporary (*target);
    const auto written = temporary.getFile();
    {
        juce::FileOutputStream out (written);
        if (! out.openedOk())
            return false;

        // A new file gets the permissions the system gives new files; until it has its final
        // ones, only the owner may read what is being written.
        std::error_code error;
        if (! permissions)
            permissions = fs::status (pathOf (written), error).permissions();
        fs::permissions (pathOf (written), fs::perms::owner_read | fs::perms::owner_write, error);
        if (error)
            return false;

        write (out);
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    std::error_code error;
    fs::permissions (pathOf (written), *permissions, error);
    return ! error && temporary.overwriteTargetFileWithTemporary();
}
