#include "../app/AppProcess.h"
#include "ContentComponent.h"
#include "DesktopFileChooser.h"
#include "EditorFixture.h"
#include "ProgramWindow.h"
#include "UntrustedXml.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

// The desktop's own file chooser (zenity), driven with xdotool as a person would, under openbox:
// it runs beside the editor's loop, one at a time, over the window that asked.
using namespace apptest;

namespace
{
// A person at the display, on a thread of their own: the message thread is busy with the
// chooser. Every wait has a generous limit, so that a chooser that never shows or never goes
// fails the test instead of holding it up.
struct Person
{
    static juce::String chooserTitled (const juce::String& title)
    {
        juce::String found;
        waitFor ([&] { return (found = windowsTitled (title).joinIntoString (" ")).isNotEmpty(); });
        return found;
    }
    static bool isOpen (const juce::String& window) { return run ({ "xprop", "-id", window, "WM_NAME" }).startsWith ("WM_NAME"); }
    static juce::String focused() { return run ({ "xdotool", "getwindowfocus" }); }
    // The key, into the chooser once it holds the focus, again until the chooser has gone, as
    // a person would press it again: GTK's chooser drops a Return that comes while it is still
    // completing the path just typed. False when the chooser stayed.
    static bool pressUntilClosed (const juce::String& chooser, const juce::String& key)
    {
        return waitFor ([&]
        {
            if (! isOpen (chooser))
                return true;
            run ({ "xdotool", "windowactivate", "--sync", chooser });
            if (focused() != chooser)
                return false;
            run ({ "xdotool", "key", key });
            return waitFor ([&] { return ! isOpen (chooser); }, 5000);
        });
    }
    // Ctrl+L takes a typed path whatever the folder; Return then answers with it.
    static bool typePath (const juce::String& chooser, const juce::File& file)
    {
        run ({ "xdotool", "windowactivate", "--sync", chooser });
        run ({ "xdotool", "key", "--clearmodifiers", "ctrl+l" });
        run ({ "xdotool", "type", "--delay", "20", file.getFullPathName() });
        return pressUntilClosed (chooser, "Return");
    }
    static bool pressEscape (const juce::String& chooser) { return pressUntilClosed (chooser, "Escape"); }
};

// Calls the action on the message thread every few milliseconds while it lives, as the
// editor's own timers would, also while a chooser is open.
struct OnMessageThread : juce::Timer
{
    explicit OnMessageThread (std::function<void()> f) : action (std::move (f)) { startTimer (20); }
    ~OnMessageThread() override { stopTimer(); }
    void timerCallback() override { action(); }
    std::function<void()> action;
};

// Should the person give up, every chooser and box is dismissed on the message thread, so that
// the click that opened them returns and the test fails instead of waiting for ever.
struct Rescue
{
    std::atomic<bool> needed { false };
    OnMessageThread dismisser { [this]
    {
        if (needed)
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    } };
};

struct DesktopChooser : StoreFixture
{
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile();
    std::optional<ScopedEnvironmentVariable> desktopChoosers;
    juce::ChildProcess windowManager;
    std::unique_ptr<ContentComponent> editor;
    juce::DocumentWindow window { "Tessel Velmo under test", juce::Colours::grey, 0 };

    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE (run ({ "sh", "-c", "command -v zenity openbox xdotool xprop" }).contains ("zenity"))
            << "needs zenity, openbox, xdotool and xprop (scripts/setup.sh installs them)";
        StoreFixture::SetUp();
        folder.createDirectory();
        desktopChoosers.emplace ("VELMO_FILE_CHOOSER", nullptr);
        setDialogs (nullptr);
        ASSERT_TRUE (startOpenbox (windowManager, folder)) << "openbox did not start";

        editor = std::make_unique<ContentComponent>();
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.addToDesktop();
        window.setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing() && window.getPeer() != nullptr; }));
    }
    void TearDown() override
    {
        window.clearContentComponent();
        editor = nullptr;
        StoreFixture::TearDown();
        stopProcess (windowManager);
        desktopChoosers.reset();
        folder.deleteRecursively();
    }

    juce::String windowId() const { return juce::String ((juce::uint64) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle()); }
    void clickCommand (const juce::String& text) { click (*editor->getCommandButton (text)); }

    // Clicks the command while the person answers the chooser titled title, on a thread of
    // their own; whether the chooser showed and went with the answer.
    bool clickAndAnswer (const juce::String& command, const juce::String& title,
                         const std::function<bool (const juce::String& chooser)>& answer)
    {
        Rescue rescue;
        std::atomic<bool> returned { false };
        auto person = std::async (std::launch::async, [&]
        {
            const auto chooser = Person::chooserTitled (title);
            const bool answered = chooser.isNotEmpty() && answer (chooser);
            if (! answered || ! waitFor ([&] { return returned.load(); }))
                rescue.needed = true;
            return answered;
        });
        clickCommand (command);
        returned = true;
        return person.get();
    }
};


} // namespace

// Load File opens the desktop's chooser over the editor. While it is open, neither a click on
// the editor's Save File nor a second request from the program opens another; the second
// request brings the open one forward and is answered at once as cancelled. The first
// chooser's answer then arrives and the mapping is loaded.
TEST_F (DesktopChooser, OneAtATimeOverTheWindowThatAskedAndItsAnswerArrives)
{
    const auto file = folder.getChildFile ("a logic map.velmo");
    store().setCtMode (CtMode::logic);
    ASSERT_TRUE (store().saveCurrentMapping (file).wasOk());
    store().setCtMode (CtMode::cubase);

    // The second request, made on the message thread when the person asks for it.
    std::atomic<bool> askAgain { false }, askedAgain { false }, secondWasCancelled { false }, loadReturned { false };
    OnMessageThread secondRequest ([&]
    {
        if (! askAgain.exchange (false))
            return;
        secondWasCancelled = dialogs().chooseFileToSave ("Save Mapping", "*.velmo") == juce::File();
        askedAgain = true;
    });

    const auto editorWindow = windowId();
    Rescue rescue;
    auto person = std::async (std::launch::async, [&]
    {
        struct Seen { juce::String transientFor, focusAfterSecondRequest, chooser; bool secondChooserShown = false, answered = false; } seen;
        seen.chooser = Person::chooserTitled ("Load Mapping");
        if (seen.chooser.isEmpty())
        {
            rescue.needed = true;
            return seen;
        }
        waitFor ([&] { return (seen.transientFor = run ({ "xprop", "-id", seen.chooser, "WM_TRANSIENT_FOR" })).containsIgnoreCase (juce::String::toHexString (editorWindow.getLargeIntValue())); });

        // A second chooser, should one show, is cancelled so that the test ends.
        const auto noSecondChooser = [&]
        {
            for (auto& other : windowsTitled ("Save Mapping"))
            {
                seen.secondChooserShown = true;
                Person::pressEscape (other);
            }
            return ! seen.secondChooserShown;
        };

        // A click on the editor's Save File, the keys given to the editor first.
        run ({ "xdotool", "windowfocus", editorWindow });
        run ({ "xdotool", "mousemove", "--window", editorWindow, "802", "441", "click", "1" });
        // The program asks again, with the editor holding the keys: the chooser comes forward.
        run ({ "xdotool", "windowfocus", editorWindow });
        askAgain = true;
        waitFor ([&] { return askedAgain || ! noSecondChooser(); });
        waitFor ([&] { return Person::focused() == seen.chooser || ! noSecondChooser(); });
        seen.focusAfterSecondRequest = Person::focused();

        seen.answered = Person::typePath (seen.chooser, file);
        if (! seen.answered || ! waitFor ([&] { return ! noSecondChooser() || loadReturned; }))
            rescue.needed = true;
        return seen;
    });

    clickCommand ("Load File");
    loadReturned = true;
    const auto seen = person.get();

    ASSERT_TRUE (seen.chooser.isNotEmpty()) << "no chooser titled Load Mapping";
    EXPECT_TRUE (seen.answered) << "the chooser did not take the typed path";
    EXPECT_TRUE (seen.transientFor.containsIgnoreCase (juce::String::toHexString (editorWindow.getLargeIntValue()))) << seen.transientFor;
    EXPECT_FALSE (seen.secondChooserShown);
    EXPECT_TRUE (askedAgain);
    EXPECT_TRUE (secondWasCancelled);
    EXPECT_EQ (seen.focusAfterSecondRequest, seen.chooser);
    EXPECT_EQ (store().getCurrentCtMode().getType(), (int) CtMode::logic);
    EXPECT_EQ (editor->getModeSelector().getSelectedId(), CtMode::logic + 1);
    EXPECT_EQ (desktopchooser::openProcessId(), 0);
}

// Save File through the desktop's chooser: a typed name gets the mapping's extension; Escape
// saves nothing.
TEST_F (DesktopChooser, SaveTakesATypedNameAndEscapeSavesNothing)
{
    const auto typed = folder.getChildFile ("mymap");
    const auto saved = folder.getChildFile ("mymap.velmo");

    ASSERT_TRUE (clickAndAnswer ("Save File", "Save Mapping", [&] (auto& chooser) { return Person::typePath (chooser, typed); }))
        << "no chooser titled Save Mapping, or it did not take the typed name";
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (typed.exists());
    ASSERT_TRUE (untrustedxml::parse (saved) != nullptr);

    ASSERT_TRUE (saved.deleteFile());
    ASSERT_TRUE (clickAndAnswer ("Save File", "Save Mapping", [] (auto& chooser) { return Person::pressEscape (chooser); }))
        << "no chooser titled Save Mapping, or Escape did not close it";
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "mymap*").isEmpty());
}

// The editor's own chooser opens where no desktop chooser can: none installed, one that fails,
// or VELMO_FILE_CHOOSER=builtin.
TEST_F (DesktopChooser, TheEditorsOwnChooserOpensWhereTheDesktopsCannot)
{
    const auto fakes = folder.getChildFile ("fakes");
    ASSERT_TRUE (fakes.createDirectory());
    const auto failing = fakes.getChildFile ("zenity");
    // Unix line ends: with JUCE's default "\r\n" the script's interpreter would be "/bin/sh\r",
    // which never runs at all.
    ASSERT_TRUE (failing.replaceWithText ("#!/bin/sh\nexit 3\n", false, false, "\n"));
    ASSERT_TRUE (failing.setExecutePermission (true));
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    struct Case { const char* name; const char* path; const char* setting; };
    const juce::String withFailing = fakes.getFullPathName() + ":" + path;
    const Case cases[] {
        { "none installed", "/nonexistent", nullptr },
        { "one that fails", withFailing.toRawUTF8(), nullptr },
        { "asked for", path.toRawUTF8(), "builtin" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedEnvironmentVariable searched ("PATH", c.path);
        ScopedEnvironmentVariable setting ("VELMO_FILE_CHOOSER", c.setting);
        juce::String shown;
        OnMessageThread cancel ([&]
        {
            if (auto* box = findTopLevel<juce::FileChooserDialogBox>())
            {
                shown = box->getName();
                box->exitModalState (0);
            }
        });
        clickCommand ("Load File");
        EXPECT_EQ (shown, "Load Mapping");
    }
}
