#include "ContentComponent.h"
#include "DeviceSelectComponent.h"
#include "DeviceSelectHelper.h"
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "FixedSizeWindow.h"
#include "MainApp.h"
#include "ScriptedDialogs.h"
#include "StoreSnapshot.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#endif

// What a new user noticed first: the load note, the About boxes, fixed-size windows.
namespace
{
// Each test makes the editor it needs, after it knows it can run.
struct Polish : StoreFixture
{
    std::unique_ptr<ContentComponent> editor;

    void TearDown() override
    {
        editor.reset();
        StoreFixture::TearDown();
    }
};

juce::Rectangle<int> sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

// The smallest and largest size the window system lets the user give the window. On X11 they
// are the size hints, which JUCE overwrites when it places a window and FixedSizeWindow writes
// back. On Windows the window's own style holds it: a window with neither a border to drag nor
// a maximise button stays at the size it has.
FixedSizeWindow::SizeHints heldSizeOf (juce::Component& window)
{
#if JUCE_WINDOWS
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return {};
    const auto style = GetWindowLongPtrW (static_cast<HWND> (peer->getNativeHandle()), GWL_STYLE);
    if ((style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) != 0)
        return {};
    return { sizeOf (window), sizeOf (window) };
#else
    return FixedSizeWindow::readSizeHints (window);
#endif
}

#if ! JUCE_WINDOWS
// Takes a window's size hints away from outside the program, as JUCE does when it places a
// window without telling the component (at the first paint after it let go of the window's
// image, for one). True when xprop did it.
bool removeSizeHintsOf (juce::Component& window)
{
    juce::ChildProcess xprop;
    const auto id = "0x" + juce::String::toHexString ((juce::pointer_sized_int) window.getPeer()->getNativeHandle());
    if (! xprop.start (juce::StringArray { "xprop", "-id", id, "-remove", "WM_NORMAL_HINTS" }))
        return false;
    xprop.readAllProcessOutput();
    return xprop.getExitCode() == 0;
}
#endif
} // namespace

TEST_F (Polish, LoadingAFileOfNoKnownModeSaysItWasLoadedAsCubase)
{
    ScopedScriptedDialogs dialogs;
    editor = std::make_unique<ContentComponent>();
    juce::TemporaryFile file (".velmo");
    auto load = [&] (const juce::String& modeText)
    {
        EXPECT_TRUE (file.getFile().replaceWithText ("<map mode=\"" + modeText + "\"><controls/></map>"));
        dialogs->shown.clear();
        dialogs->filesToOpen.push_back (file.getFile());
        click (*editor->getCommandButton ("Load File"));
    };

    load ("Reaper");
    ASSERT_EQ (dialogs->shown.size(), 2u); // the file dialog, then the note
    EXPECT_EQ (dialogs->last()->kind, "async");
    EXPECT_EQ (dialogs->last()->icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (dialogs->last()->title, "Load Mapping");
    EXPECT_EQ (dialogs->last()->text, "This file names no known control mode (\"Reaper\"); it was loaded as Cubase (MCP).");
    EXPECT_EQ (editor->getModeSelector().getSelectedId(), CtMode::cubase + 1);

    for (auto known : { "Logic", " Logic ", "Cubase" })
    {
        load (known);
        EXPECT_EQ (dialogs->shown.size(), 1u) << known; // the file dialog only
    }
}

TEST_F (Polish, AboutBoxesLeaveTheEditorUsableAndGoWhenClosedOrAtQuit)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    editor = std::make_unique<ContentComponent>();

    editor->keyPressed (juce::KeyPress (juce::KeyPress::F1Key));
    editor->keyPressed (juce::KeyPress (juce::KeyPress::F1Key));
    pump();
    auto open = aboutDialogs();
    ASSERT_EQ (open.size(), 2);
    EXPECT_EQ (editor->getNumAboutBoxes(), 2);

    // Nothing is modal: the editor takes clicks and choices while the boxes are open.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    for (auto* box : open)
        EXPECT_FALSE (box->isCurrentlyModal());
    click (*editor->getSurface().getView (31));
    EXPECT_EQ (editor->findSelectedControl(), editor->getSurface().getView (31));
    EXPECT_FALSE (editor->isCurrentlyBlockedByAnotherModalComponent());

    // A closed box is deleted, not just hidden.
    juce::Component::SafePointer<juce::DialogWindow> closed (open[0]);
    open[0]->closeButtonPressed();
    EXPECT_TRUE (pumpUntil ([&] { return closed == nullptr; }));
    EXPECT_EQ (editor->getNumAboutBoxes(), 1);

    // The one still open goes with the editor.
    juce::Component::SafePointer<juce::DialogWindow> stillOpen (open[1]);
    editor.reset();
    EXPECT_EQ (stillOpen, nullptr);
    EXPECT_EQ (aboutDialogs().size(), 0);
}

// Equal minimum and maximum size hints: no window manager offers to resize or maximise.
TEST_F (Polish, MainWindowAndAboutBoxAreFixedSizeForTheWindowManagerAndAgainstForcedResizes)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    MainApp::MainWindow window ("Tessel Velmo V1.18");
    auto& content = *dynamic_cast<ContentComponent*> (window.getContentComponent());
    const juce::Rectangle<int> editorSize (ContentComponent::editorWidth, ContentComponent::editorHeight);
    ASSERT_EQ (sizeOf (window), editorSize);
    const auto sendButtonBefore = content.getCommandButton ("Send Data")->getBounds();

    // Hints that JUCE overwrites when it places the window come back.
    pump (400);
    EXPECT_TRUE (pumpUntil ([&] { const auto h = heldSizeOf (window); return h.minimum == editorSize && h.maximum == editorSize; }));
    auto hints = heldSizeOf (window);
    EXPECT_EQ (hints.minimum, editorSize);
    EXPECT_EQ (hints.maximum, editorSize);

    // A size set from outside, as a window manager that ignores the hints would set it.
    // The size is put back after a short re-check, which a slow machine or a sanitizer build
    // stretches: wait for it.
    window.getPeer()->setBounds (window.getScreenBounds().withSize (1200, 800), false);
    EXPECT_TRUE (pumpUntil ([&] { return sizeOf (window) == editorSize && sizeOf (content) == editorSize; }));
    EXPECT_EQ (sizeOf (window), editorSize);
    EXPECT_EQ (sizeOf (content), editorSize);
    EXPECT_EQ (content.getCommandButton ("Send Data")->getBounds(), sendButtonBefore);
    EXPECT_TRUE (pumpUntil ([&] { return heldSizeOf (window).maximum == editorSize; }));

#if ! JUCE_WINDOWS
    // Hints taken away with no word to the window come back too, with nothing polling for it.
    // (Another X client can take them; Windows has no such hints apart from the style above.)
    ASSERT_TRUE (removeSizeHintsOf (window));
    EXPECT_TRUE (pumpUntil ([&] { const auto h = heldSizeOf (window); return h.minimum == editorSize && h.maximum == editorSize; }));
#endif

    content.showAboutDlg();
    pump();
    ASSERT_EQ (aboutDialogs().size(), 1);
    auto* about = aboutDialogs()[0];
    EXPECT_TRUE (pumpUntil ([&] { return heldSizeOf (*about).maximum == sizeOf (*about); }));
    EXPECT_EQ (heldSizeOf (*about).minimum, sizeOf (*about));
}

// The chooser's content is its own 300 x 200, with the native title bar outside it.
TEST_F (Polish, DeviceChooserShowsItsContentAtItsOwnSizeInAFixedSizeWindow)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    setDialogs (nullptr);
    editor = std::make_unique<ContentComponent>();

    juce::Rectangle<int> contentSize, windowSize, listBounds;
    FixedSizeWindow::SizeHints hints;
    bool answered = false;
    std::function<void()> look = [&]
    {
        auto* chooser = findTopLevel<juce::DialogWindow>();
        auto* content = chooser != nullptr ? dynamic_cast<DeviceSelectComponent*> (chooser->getContentComponent()) : nullptr;
        if (content == nullptr)
            return juce::Timer::callAfterDelay (50, look);
        pumpUntil ([&] { return heldSizeOf (*chooser).maximum == sizeOf (*chooser); });
        contentSize = sizeOf (*content);
        windowSize = sizeOf (*chooser);
        listBounds = content->getDeviceList().getBounds();
        hints = heldSizeOf (*chooser);
        answered = true;
        chooser->closeButtonPressed();
    };
    juce::Timer::callAfterDelay (50, look);
    click (*editor->getCommandButton ("Connect"));

    ASSERT_TRUE (answered);
    EXPECT_TRUE (findTopLevel<juce::DialogWindow>() == nullptr);
    EXPECT_EQ (contentSize, juce::Rectangle<int> (300, 200));
    EXPECT_EQ (windowSize, juce::Rectangle<int> (300, 200)); // the native title bar is the system's
    EXPECT_EQ (listBounds, juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (hints.minimum, windowSize);
    EXPECT_EQ (hints.maximum, windowSize);
}

namespace
{
// What the X server shows in an area of the screen, as a user would see it.
juce::Image screenArea (juce::Rectangle<int> area)
{
    const auto file = juce::File::createTempFile (".png");
    juce::ChildProcess import;
    const auto geometry = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+"
                          + juce::String (area.getX()) + "+" + juce::String (area.getY());
    if (import.start (juce::StringArray { "import", "-window", "root", "-crop", geometry, file.getFullPathName() }))
        import.waitForProcessToFinish (10000);
    auto image = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    return image;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

// Looks at the screen, with the message loop running between looks, until the condition holds
// for what it shows or about 20 s have passed; returns the last look. Painting lags far behind
// under a sanitizer or on a busy machine, so no fixed pause is long enough.
juce::Image screenAreaWhen (juce::Rectangle<int> area, const std::function<bool (const juce::Image&)>& condition)
{
    auto image = screenArea (area);
    for (int look = 0; look < 40 && ! condition (image); ++look)
    {
        pump (500);
        image = screenArea (area);
    }
    return image;
}

// What the area shows once painting there has settled: the same on two looks in a row.
juce::Image settledScreenArea (juce::Rectangle<int> area)
{
    auto last = screenArea (area);
    return screenAreaWhen (area, [&] (const juce::Image& now)
    {
        const bool same = differingPixels (now, last) == 0;
        last = now;
        return same;
    });
}

bool run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start (command) && process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
}
} // namespace

// After a choice in a selector, the area of the editor that the closed list covered shows the
// editor again, as it did before the list opened.
TEST_F (Polish, AClosedListLeavesNothingPaintedOverTheEditor)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    if (! run ({ "xdotool", "version" }) || ! run ({ "import", "-version" }))
        GTEST_SKIP() << "needs xdotool and ImageMagick's import";

    MainApp::MainWindow window ("Tessel Velmo V1.18");
    auto& content = *dynamic_cast<ContentComponent*> (window.getContentComponent());
    window.toFront (true);
    click (*content.getSurface().getView (35)); // the modulation wheel: a long message list
    pump (500);

    auto& msgBox = content.getAttributeSelectors().msgBox;
    const int before = msgBox.getSelectedItemIndex();
    const auto editorArea = content.getScreenBounds();
    const auto editorBefore = settledScreenArea (editorArea);

    const auto boxCentre = msgBox.getScreenBounds().getCentre();
    ASSERT_TRUE (run ({ "xdotool", "mousemove", juce::String (boxCentre.x), juce::String (boxCentre.y), "click", "1" }));
    EXPECT_TRUE (pumpUntil ([&] { return msgBox.isPopupActive(); }));
    pump (500);
    juce::Component* list = nullptr; // the list's own window on the desktop
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &window && c->isShowing() && c->getHeight() > 100)
            list = c;
    ASSERT_NE (list, nullptr);

    // The part of the editor under the list, without the selector and its outline (its text
    // changes), in the editor's coordinates.
    const auto listArea = list->getScreenBounds();
    const auto area = listArea.getIntersection (editorArea)
                          .withTrimmedTop (juce::jmax (0, msgBox.getScreenBounds().getBottom() + 2 - listArea.getY()))
                          - editorArea.getPosition();
    ASSERT_FALSE (area.isEmpty());
    const auto withList = screenAreaWhen (editorArea, [&] (const juce::Image& now)
    {
        return differingPixels (editorBefore.getClippedImage (area), now.getClippedImage (area)) > 100;
    });
    ASSERT_GT (differingPixels (editorBefore.getClippedImage (area), withList.getClippedImage (area)), 100);

    // A choice with the mouse, the way a user makes it: the item a fifth down the list.
    const auto item = juce::Point<int> (listArea.getCentreX(), listArea.getY() + listArea.getHeight() / 5);
    ASSERT_TRUE (run ({ "xdotool", "mousemove", juce::String (item.x), juce::String (item.y), "click", "1" }));
    EXPECT_TRUE (pumpUntil ([&] { return msgBox.getSelectedItemIndex() != before; }));
    run ({ "xdotool", "mousemove", "0", "0" }); // the pointer away, so it cannot repaint anything
    pump (800);
    // Left-over paint stays for good, so waiting for the area to come clean still catches it.
    const auto editorAfter = screenAreaWhen (editorArea, [&] (const juce::Image& now)
    {
        return differingPixels (editorBefore.getClippedImage (area), now.getClippedImage (area)) == 0;
    });
    EXPECT_EQ (differingPixels (editorBefore.getClippedImage (area), editorAfter.getClippedImage (area)), 0);
}
