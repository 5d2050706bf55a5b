#include "../ScopedEnvironmentVariable.h"
#include "DialogOwner.h"
#include "Dialogs.h"
#include "EditorTestSupport.h"
#include "UpgradeWizardSupport.h"

#include <gtest/gtest.h>

// JUCE's own dialogs, in real windows: each one tells the window system which window it
// belongs to, so that a window manager keeps it above that window.
using namespace wizardtest;

namespace
{
// Looks at the modal dialog once it shows, then dismisses it.
struct ModalWatch final : juce::Timer
{
    ModalWatch() { startTimer (20); }
    ~ModalWatch() override { stopTimer(); }

    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr || modal == ignored || ! modal->isShowing())
            return;
        stopTimer();
        seen = true;
        title = modal->getName();
        owner = dialogowner::ownerOf (*modal);
        modal->exitModalState (0);
    }

    juce::Component* ignored = nullptr;   // a dialog that the one watched for opens over
    bool seen = false;
    juce::String title;
    juce::Component* owner = nullptr;
};

struct OwnedDialogs : ::testing::Test
{
    // JUCE's own file choosers, which are components of this process; DesktopChooserTest
    // looks at the desktop's.
    ScopedEnvironmentVariable builtInChoosers { "VELMO_FILE_CHOOSER", "builtin" };
    juce::DocumentWindow mainWindow { "Main", juce::Colours::grey, 0 };

    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        setDialogs (nullptr);
        ASSERT_STREQ (std::getenv ("VELMO_FILE_CHOOSER"), "builtin");
        mainWindow.setSize (400, 300);
        mainWindow.setVisible (true);
        mainWindow.addToDesktop();
        ASSERT_TRUE (pumpUntil ([this] { return mainWindow.isShowing(); }));
    }
    void TearDown() override { closeAllDialogs(); }

    // Opens a dialog, which the watch dismisses; the window its window system says it belongs to.
    juce::Component* ownerOfDialogOpenedBy (const std::function<void()>& open, juce::String& title,
                                            juce::Component* openedOver = nullptr)
    {
        ModalWatch watch;
        watch.ignored = openedOver;
        open();
        pumpUntil ([&] { return watch.seen; });
        title = watch.title;
        return watch.owner;
    }
};
} // namespace

TEST_F (OwnedDialogs, EveryKindBelongsToTheWindowItOpensOver)
{
    const auto icon = juce::MessageBoxIconType::InfoIcon;
    juce::Label content;
    content.setSize (300, 200);

    struct Case
    {
        const char* kind;
        std::function<void()> open;
    };
    const Case cases[] {
        { "message", [&] { dialogs().showMessage (icon, "Message", "text"); } },
        { "message returning at once", [&] { dialogs().showMessageAsync (icon, "Message", "text"); } },
        { "question", [&] { dialogs().askOkCancel (icon, "Question", "text"); } },
        { "file to open", [&] { dialogs().chooseFileToOpen ("Choose The Firmware File", "*.bin"); } },
        { "file to save", [&] { dialogs().chooseFileToSave ("Save Mapping", "*.velmo"); } },
        { "dialog centred on a component", [&]
          {
              juce::DialogWindow::LaunchOptions options;
              options.content.setNonOwned (&content);
              options.dialogTitle = "Chooser";
              options.componentToCentreAround = mainWindow.getContentComponent();
              options.resizable = false;
              dialogs().runModal (options);
          } },
        { "dialog window", [&]
          {
              juce::DialogWindow window ("Window", juce::Colours::grey, true, true);
              window.setContentNonOwned (&content, true);
              dialogs().runModal (window);
          } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        juce::String title;
        EXPECT_EQ (ownerOfDialogOpenedBy (c.open, title), &mainWindow) << title;
        EXPECT_TRUE (title.isNotEmpty()) << "no dialog showed";   // each case has a title
    }
}

// A box that a wizard step opens (the chooser's "Warning: Cannot find target unit!", say)
// belongs to the wizard's window, not to the editor behind it; so does the wizard's About box.
TEST_F (OwnedDialogs, BoxesOpenedInsideAModalWindowBelongToIt)
{
    ScopedWizardModes modes;
    OpenWizard w (102);
    w.window.centreAroundComponent (&mainWindow, w.window.getWidth(), w.window.getHeight());
    juce::String title;
    juce::Component* wizardOwner = nullptr;
    juce::Component* boxOwner = nullptr;
    juce::Component* aboutOwner = nullptr;
    int aboutBoxes = -1;

    bool focused = false;
    // Posted, not a timer: timers wait while a timer's callback runs a modal loop.
    juce::MessageManager::callAsync ([&]
    {
        pumpUntil ([&] { return w.window.isShowing(); });
        wizardOwner = dialogowner::ownerOf (w.window);
        boxOwner = ownerOfDialogOpenedBy ([] { dialogs().showMessage (juce::MessageBoxIconType::NoIcon, {},
                                                                      "Warning: Cannot find target unit!"); },
                                          title, &w.window);
        // F1 as the window system delivers it, to the wizard that holds the focus.
        focused = pumpUntil ([&]
        {
            w.wizard.grabKeyboardFocus();
            return w.wizard.hasKeyboardFocus (false);
        });
        w.window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::F1Key));
        pump (100);
        aboutBoxes = 0;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)); box != nullptr && box->isVisible())
            {
                ++aboutBoxes;
                aboutOwner = dialogowner::ownerOf (*box);
            }
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    });
    dialogs().runModal (w.window);

    EXPECT_EQ (wizardOwner, &mainWindow);
    EXPECT_EQ (boxOwner, &w.window);
    EXPECT_TRUE (focused);
    EXPECT_EQ (aboutBoxes, 1) << "F1 opens one About box";
    EXPECT_EQ (aboutOwner, &w.window);
}
