/*
 * Checks that privatefolder::makePrivate creates a missing folder and its missing parents with
 * mode 0700. It also checks that makePrivate refuses a link, a plain file, a folder open to others
 * or one owned by another account, with a message naming the path. Then it checks that
 * privatefolder::runtimeFolder uses a private XDG_RUNTIME_DIR and otherwise falls back under
 * XDG_STATE_HOME. Each test works inside a Scratch folder that is deleted when the test ends.
 */
#include "../ScopedEnvironmentVariable.h"
#include "PrivateFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// User id that chown gives to the folder that must belong to another account; the expected message
// quotes it.
constexpr uid_t nobody = 65534;

unsigned modeOf (const juce::File& f)
{
    struct stat s {};
    // lstat reports a symbolic link itself rather than its target. Masking with 07777 keeps the
    // permission, setuid, setgid and sticky bits, so the shared folder below reads as 01777. A
    // path that cannot be read gives 0.
    return ::lstat (f.getFullPathName().toRawUTF8(), &s) == 0 ? (unsigned) (s.st_mode & 07777) : 0u;
}

struct Scratch
{
    // folder is initialised before this body runs, so mkdir creates that fresh temporary path as
    // 0700; the destructor deletes it with everything the test put inside.
    Scratch() { ::mkdir (folder.getFullPathName().toRawUTF8(), 0700); }
    ~Scratch() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("velmo-private");
};
} // namespace

TEST (PrivateFolder, IsMadeClosedAndRefusedWhereItIsNotTheAccountsAlone)
{
    const Scratch scratch;
    const auto missing = scratch.folder.getChildFile ("a/b/run");
    ASSERT_TRUE (privatefolder::makePrivate (missing).wasOk());
    EXPECT_EQ (modeOf (missing), 0700u);
    // The parent a/b was missing too, and it is made 0700 as well.
    EXPECT_EQ (modeOf (missing.getParentDirectory()), 0700u);   // no moment open to others
    // A second call on the folder it already made private succeeds.
    EXPECT_TRUE (privatefolder::makePrivate (missing).wasOk());

    const auto link = scratch.folder.getChildFile ("link");
    ASSERT_TRUE (missing.createSymbolicLink (link, true));
    const auto file = scratch.folder.getChildFile ("file");
    ASSERT_TRUE (file.replaceWithText ("x"));
    const auto open = scratch.folder.getChildFile ("open");
    ASSERT_EQ (::mkdir (open.getFullPathName().toRawUTF8(), 0755), 0);
    // chmod follows mkdir because the process umask can clear bits from the mode mkdir is given;
    // the same holds for the 01777 folder below.
    ASSERT_EQ (::chmod (open.getFullPathName().toRawUTF8(), 0755), 0);

    struct Case
    {
        juce::File folder;
        juce::String problem;
    };
    std::vector<Case> cases {
        { link, "is a symbolic link; remove it, and Tessel Velmo makes its own" },
        { file, "is not a folder; remove it, and Tessel Velmo makes its own" },
        { open, "is open to other accounts (mode 0755); make it private with chmod 700, or remove it" },
    };
    // Another account's folder, as one made first by someone else would be.
    const auto theirs = scratch.folder.getChildFile ("theirs");
    ASSERT_EQ (::mkdir (theirs.getFullPathName().toRawUTF8(), 0700), 0);
    // Changing a folder's owner needs root, so only then is the ownership case built; otherwise
    // the run is marked failed rather than the case being left out quietly.
    if (::geteuid() == 0 && ::chown (theirs.getFullPathName().toRawUTF8(), nobody, nobody) == 0)
        cases.push_back ({ theirs, "belongs to another account (user id 65534); remove it, and Tessel Velmo makes its own" });
    else
        ADD_FAILURE() << "the tests run as root, to make a folder of another account";

    for (auto& c : cases)
    {
        const auto result = privatefolder::makePrivate (c.folder);
        // Each refusal message is the folder's full path between a fixed prefix and the case's
        // reason.
        EXPECT_EQ (result.getErrorMessage(), "The private folder " + c.folder.getFullPathName() + " " + c.problem);
    }
}

TEST (PrivateFolder, TheRuntimeFolderIsTheAccountsRuntimeFolderWhereThatIsPrivateElseInItsState)
{
    const Scratch scratch;
    const auto runtime = scratch.folder.getChildFile ("runtime");
    ASSERT_EQ (::mkdir (runtime.getFullPathName().toRawUTF8(), 0700), 0);
    const auto shared = scratch.folder.getChildFile ("shared");
    ASSERT_EQ (::mkdir (shared.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 01777), 0);
    const auto state = scratch.folder.getChildFile ("state");
    // Points the fallback into the scratch folder, so each case's expected state path is known.
    const ScopedEnvironmentVariable stateHome ("XDG_STATE_HOME", state.getFullPathName());

    struct Case
    {
        const char* runtimeDir;
        juce::File expected;
    };
    // Kept as named strings because the cases hold raw pointers into them.
    const auto runtimePath = runtime.getFullPathName(), sharedPath = shared.getFullPathName();
    const Case cases[] {
        { runtimePath.toRawUTF8(), runtime.getChildFile ("tessel-velmo") },
        { sharedPath.toRawUTF8(), state.getChildFile ("tessel-velmo/run") },   // anyone's: never used
        { "relative/run", state.getChildFile ("tessel-velmo/run") },
        { nullptr, state.getChildFile ("tessel-velmo/run") },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.runtimeDir != nullptr ? c.runtimeDir : "unset");
        const ScopedEnvironmentVariable runtimeDir ("XDG_RUNTIME_DIR", c.runtimeDir);
        juce::File folder;
        ASSERT_TRUE (privatefolder::runtimeFolder (folder).wasOk());
        EXPECT_EQ (folder, c.expected);
        EXPECT_EQ (modeOf (folder), 0700u);
    }
    // The world-writable folder gets nothing written into it, even though it was offered as the
    // runtime folder.
    EXPECT_TRUE (shared.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}
