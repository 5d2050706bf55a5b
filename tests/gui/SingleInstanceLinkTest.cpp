#include "../AnotherAccount.h"
#include "../ScopedEnvironmentVariable.h"
#include "EditorTestSupport.h"
#include "SingleInstanceLink.h"

#include <gtest/gtest.h>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace
{
// The account's runtime folder, private as the desktop session makes it.
struct PrivateRuntime
{
    PrivateRuntime() { ::mkdir (folder.getFullPathName().toRawUTF8(), 0700); }
    ~PrivateRuntime() { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile ("velmo-runtime");
    ScopedEnvironmentVariable runtimeDir { "XDG_RUNTIME_DIR", folder.getFullPathName() };
};

const juce::String app ("Tessel Velmo link test");
} // namespace

TEST (SingleInstanceLink, OneInstancePerSettingsFolderWhichTakesLaterLaunches)
{
    const PrivateRuntime runtime;
    const auto settings = juce::File::createTempFile ("velmo-link-settings");
    const auto otherSettings = juce::File::createTempFile ("velmo-link-other");

    auto first = std::make_unique<SingleInstanceLink> (app, settings);
    ASSERT_TRUE (first->claim());
    juce::String handedOver;
    ASSERT_TRUE (first->listen ([&] (const juce::String& commandLine) { handedOver = commandLine; }));
    const auto lockFile = first->getLockFile(), socketFile = first->getSocketFile();
    EXPECT_EQ (lockFile.getParentDirectory(), runtime.folder.getChildFile ("tessel-velmo"));
    EXPECT_EQ (socketFile.getParentDirectory(), lockFile.getParentDirectory());

    // A second launch with the same settings is no instance; it hands its command line over.
    SingleInstanceLink second (app, settings);
    EXPECT_FALSE (second.claim());
    EXPECT_TRUE (second.sendToRunningInstance ("--simulate \"Tessel 4\""));
    EXPECT_TRUE (pumpUntil ([&] { return handedOver.isNotEmpty(); }));
    EXPECT_EQ (handedOver, "--simulate \"Tessel 4\"");

    // An editor with settings of its own is an instance in its own right.
    SingleInstanceLink elsewhere (app, otherSettings);
    EXPECT_TRUE (elsewhere.claim());
    EXPECT_NE (elsewhere.getLockFile(), lockFile);

    // Once the first has gone, nothing of it is left and the next launch is the instance.
    first.reset();
    EXPECT_FALSE (lockFile.exists());
    EXPECT_FALSE (socketFile.exists());
    EXPECT_FALSE (second.sendToRunningInstance ("x"));
    EXPECT_TRUE (second.claim());
}

// Another account can neither take the hand-over (and the file paths in it) nor keep the
// editor from starting: it can make nothing where the lock and the socket live, and a folder
// it made in their place is refused.
TEST (SingleInstanceLink, AnotherAccountCanNeitherCaptureNorBlockIt)
{
    ASSERT_TRUE (AnotherAccount::canRun()) << "the tests run as root, to act as another account";
    const PrivateRuntime runtime;
    const auto settings = juce::File::createTempFile ("velmo-link-settings");
    SingleInstanceLink first (app, settings);

    // What someone else would do first: hold the lock, and listen where the command line goes.
    const auto lockPath = first.getLockFile().getFullPathName().toStdString();
    const auto socketPath = first.getSocketFile().getFullPathName().toStdString();
    AnotherAccount intruder ([&]
    {
        int made = 0;
        const int fd = ::open (lockPath.c_str(), O_RDWR | O_CREAT, 0666);
        if (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) == 0)
            made |= 1;
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, socketPath.c_str(), sizeof (address.sun_path) - 1);
        const int listener = ::socket (AF_UNIX, SOCK_STREAM, 0);
        if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0 && ::listen (listener, 1) == 0)
            made |= 2;
        return made;
    });
    EXPECT_EQ (intruder.result(), 0);

    ASSERT_TRUE (first.claim());
    juce::String handedOver;
    ASSERT_TRUE (first.listen ([&] (const juce::String& commandLine) { handedOver = commandLine; }));
    SingleInstanceLink second (app, settings);
    EXPECT_FALSE (second.claim());
    EXPECT_TRUE (second.sendToRunningInstance ("/home/me/presets/mine.tsl"));
    EXPECT_TRUE (pumpUntil ([&] { return handedOver == "/home/me/presets/mine.tsl"; }));
}

TEST (SingleInstanceLink, AFolderAnotherAccountMadeIsRefusedAndTheEditorStartsAllTheSame)
{
    ASSERT_TRUE (AnotherAccount::canRun()) << "the tests run as root, to act as another account";
    const PrivateRuntime runtime;
    const auto theirs = runtime.folder.getChildFile ("tessel-velmo");
    ASSERT_EQ (::mkdir (theirs.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (::chown (theirs.getFullPathName().toRawUTF8(), AnotherAccount::nobody, AnotherAccount::nobody), 0);

    SingleInstanceLink first (app, juce::File::createTempFile ("velmo-link-settings"));
    EXPECT_TRUE (first.getProblem().startsWith ("The private folder " + theirs.getFullPathName() + " belongs to another account"))
        << first.getProblem();
    EXPECT_TRUE (first.claim());
    EXPECT_FALSE (first.listen ([] (const juce::String&) {}));
    EXPECT_FALSE (first.sendToRunningInstance ("x"));
    EXPECT_TRUE (theirs.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}
