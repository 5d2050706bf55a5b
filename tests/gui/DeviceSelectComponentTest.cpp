/*
 * Tests DeviceSelectComponent against outputs supplied by VirtualOutputs: which names it lists,
 * its layout at two sizes, which item it opens on given the global g_lastSelectedDevice, how its
 * list follows outputs that come and go, and how Connect and Cancel end a modal dialog and update
 * the remembered name. The DeviceChooser fixture clears the global before each test and puts the
 * old value back after it. OpenChooser launches the dialog asynchronously, so a test can act on it
 * and read the modal result later.
 */
#include "../VirtualOutputs.h"
#include "DeviceSelectComponent.h"
#include "DeviceSelectHelper.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace
{
// Each test starts with its own outputs and a forgotten choice, and leaves both as it found them.
class DeviceChooser : public testing::Test
{
protected:
    // Restores the saved value after the test body has run, so a choice made in one test never
    // reaches the next.
    ~DeviceChooser() override { g_lastSelectedDevice = savedChoice; }

    // std::exchange returns the old global and clears it in one step; as a member initialiser it
    // runs before the test body.
    juce::String savedChoice = std::exchange (g_lastSelectedDevice, {});
};

// Collects item texts in order, so whole lists can be compared with StringArray equality.
juce::StringArray itemsOf (juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    return items;
}

// The chooser shown as the editor shows it, but without blocking: the test acts, then
// looks at the modal result.
class OpenChooser
{
public:
    // launchAsync returns at once instead of blocking like runModal; the attached callback stores
    // the exit code in result when the dialog ends.
    OpenChooser()
    {
        juce::DialogWindow::LaunchOptions options;
        setUpDeviceSelectDialog (options, chooser, nullptr);
        dialog = options.launchAsync();
        juce::ModalComponentManager::getInstance()->attachCallback (
            dialog, juce::ModalCallbackFunction::create ([this] (int r) { result = r; }));
    }

    // Ends a dialog that is still open with 0, then pumps messages until the SafePointer turns
    // null, so the dialog is gone before the chooser member it shows is destroyed.
    ~OpenChooser()
    {
        if (dialog != nullptr)
            dialog->exitModalState (0);
        pumpUntil ([this] { return dialog == nullptr; });
    }

    // The modal result once the dialog has ended; nothing while it is still open.
    std::optional<int> finish()
    {
        // If the dialog is still open when pumpUntil returns, result stays empty and the caller's
        // comparison fails.
        pumpUntil ([this] { return result.has_value(); });
        return result;
    }

    DeviceSelectComponent chooser;
    juce::Component::SafePointer<juce::DialogWindow> dialog;
    std::optional<int> result;
};

TEST_F (DeviceChooser, ListsAcceptableOutputsOnceEachInItsLayout)
{
    // Six outputs, one name given twice and one all blank, yield just two items: the repeated name
    // appears once, in the order first seen.
    VirtualOutputs outputs ({ "USB MIDI Interface", "Tessel 4S", "Qavlo Hub", "QAVLO MIDI Port", "Tessel 4S", "   " });
    DeviceSelectComponent chooser;

    EXPECT_EQ (chooser.getName(), "DeviceSelectComponent");
    EXPECT_EQ (itemsOf (chooser.getDeviceList()), juce::StringArray ({ "Tessel 4S", "QAVLO MIDI Port" }));
    // Item IDs start at 1, since a ComboBox uses 0 to mean no selection.
    EXPECT_EQ (chooser.getDeviceList().getItemId (0), 1);
    EXPECT_EQ (chooser.getDeviceList().getItemId (1), 2);
    EXPECT_EQ (chooser.getCancelButton().getButtonText(), "Cancel");
    EXPECT_EQ (chooser.getConnectButton().getButtonText(), "Connect");
    EXPECT_EQ (chooser.getLastSelectedDevice(), "");

    struct Layout { int w, h; juce::Rectangle<int> list, connect, cancel; };
    // At 300 by 200 the list is 300 − 16 = 284 wide at y 200/2 − 24 = 76; the buttons are 100 by
    // 30 at y 200 − 40 = 160, with Cancel ending 10 short of the right edge. At 401 by 301 the
    // same rules give 385, 126, 261 and 391.
    for (auto& l : { Layout { 300, 200, { 8, 76, 284, 24 }, { 90, 160, 100, 30 }, { 190, 160, 100, 30 } },
                     Layout { 401, 301, { 8, 126, 385, 24 }, { 191, 261, 100, 30 }, { 291, 261, 100, 30 } } })
    {
        chooser.setSize (l.w, l.h);
        EXPECT_EQ (chooser.getDeviceList().getBounds(), l.list) << l.w;
        EXPECT_EQ (chooser.getConnectButton().getBounds(), l.connect) << l.w;
        EXPECT_EQ (chooser.getCancelButton().getBounds(), l.cancel) << l.w;
        for (juce::Component* child : { (juce::Component*) &chooser.getDeviceList(), (juce::Component*) &chooser.getConnectButton(),
                                        (juce::Component*) &chooser.getCancelButton() })
            EXPECT_TRUE (child->isVisible());
    }
}

TEST_F (DeviceChooser, OpensOnTheRememberedOutputWhenItIsStillThere)
{
    struct Case { juce::StringArray outputs; const char* remembered; const char* shown; };
    // Each row gives the outputs, the remembered name and the expected text; with no outputs
    // nothing is shown, even though a name is remembered.
    const Case cases[] = {
        { { "Tessel 4S", "Tes Sel 4" }, "Tes Sel 4", "Tes Sel 4" },
        { { "Tessel 4S", "Tes Sel 4" }, "Tes Sel 6", "Tessel 4S" },  // gone: the first item
        { { "Tessel 4S", "Tes Sel 4" }, "tes sel 4", "Tessel 4S" },  // names must match exactly
        { { "Tessel 4S", "Tes Sel 4" }, "", "Tessel 4S" },
        { {}, "Tes Sel 4", "" },
    };
    for (auto& c : cases)
    {
        VirtualOutputs outputs (c.outputs);
        g_lastSelectedDevice = c.remembered;
        DeviceSelectComponent chooser;
        EXPECT_EQ (chooser.getDeviceList().getText(), c.shown) << c.remembered;
        // The chooser reports the remembered name even when that output is absent and another item
        // is shown.
        EXPECT_EQ (chooser.getLastSelectedDevice(), c.remembered);
        EXPECT_EQ (g_lastSelectedDevice, c.remembered); // opening alone forgets nothing
    }
}

// Outputs that come and go while the chooser is open show in its list; the name shown stays
// while it is there.
TEST_F (DeviceChooser, TheListFollowsOutputsThatComeAndGoWhileItIsOpen)
{
    VirtualOutputs outputs;
    auto& bus = outputs.getBus();
    // One output exists before the chooser opens, so later ones can reach the list only through
    // its updates, not through construction.
    const int first = bus.addPortPair ("Tes Sel 3", nullptr);
    OpenChooser open;
    auto& list = open.chooser.getDeviceList();

    const int second = bus.addPortPair ("Tessel 4S", nullptr);
    // Updates arrive through the message loop, so the test pumps until the item count changes
    // instead of checking at once.
    ASSERT_TRUE (pumpUntil ([&] { return itemsOf (list).size() == 2; }));
    EXPECT_EQ (itemsOf (list), juce::StringArray ({ "Tes Sel 3", "Tessel 4S" }));
    // Tessel 4S is selected silently; once the first output goes, its index moves from 1 to 0, yet
    // it must stay shown.
    list.setSelectedItemIndex (1, juce::dontSendNotification);

    bus.removePortPair (first);
    ASSERT_TRUE (pumpUntil ([&] { return itemsOf (list).size() == 1; }));
    EXPECT_EQ (list.getText(), "Tessel 4S");

    bus.removePortPair (second);
    ASSERT_TRUE (pumpUntil ([&] { return itemsOf (list).isEmpty(); }));
    EXPECT_EQ (list.getText(), "");
    // After the list has emptied, a new output is shown straight away, as the first item is on
    // opening.
    bus.addPortPair ("Tes Sel 3", nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return itemsOf (list).size() == 1; }));
    EXPECT_EQ (list.getText(), "Tes Sel 3");
}

TEST_F (DeviceChooser, ShownAsAFixedModalDialog)
{
    VirtualOutputs outputs ({ "Tes Sel 3" });
    OpenChooser open;
    ASSERT_NE (open.dialog, nullptr);
    EXPECT_EQ (open.dialog->getName(), "Select your device");
    EXPECT_FALSE (open.dialog->isResizable());
    EXPECT_TRUE (open.dialog->isUsingNativeTitleBar());
    EXPECT_EQ (open.dialog->getContentComponent(), &open.chooser);
    EXPECT_TRUE (open.dialog->isCurrentlyModal());
    EXPECT_TRUE (open.chooser.isShowing());

    // Escape closes it without a positive result.
    EXPECT_TRUE (static_cast<juce::Component*> (open.dialog.getComponent())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // 0 is the code for no positive answer, the same code Cancel gives.
    EXPECT_EQ (open.finish(), 0);
}

// The editor's path: the real modal loop, ended by the chooser's own buttons.
TEST_F (DeviceChooser, ConnectEndsTheModalRunAndIsRememberedForTheNextChooser)
{
    VirtualOutputs outputs ({ "Tessel 4S", "Tes Sel 4", "Tes Sel 5" });
    {
        DeviceSelectComponent chooser;
        juce::DialogWindow::LaunchOptions options;
        setUpDeviceSelectDialog (options, chooser, nullptr);
        // Queued before runModal, so the pick and the click run inside the modal loop;
        // setSelectedItemIndex notifies, as a user's pick would.
        juce::MessageManager::callAsync ([&chooser] {
            chooser.getDeviceList().setSelectedItemIndex (1); // as the user would, with notification
            chooser.getConnectButton().triggerClick();
        });
        // Should the click never arrive, end the run rather than hang the suite. The guard is
        // the test's own, so that it is gone with the test and not left pending.
        struct Guard : juce::Timer
        {
            Guard() { startTimer (20000); }
            ~Guard() override { stopTimer(); }
            void timerCallback() override
            {
                stopTimer();
                // -99 is a code neither button gives, so a timeout shows up as a failed
                // expectation instead of a hang.
                if (auto* modal = juce::Component::getCurrentlyModalComponent())
                    modal->exitModalState (-99);
            }
        } guard;
        // Connect ends the run with 1, and Tes Sel 4 is index 1 of the three outputs.
        EXPECT_EQ (options.runModal(), 1);
        EXPECT_EQ (chooser.getLastSelectedDevice(), "Tes Sel 4");
        EXPECT_EQ (g_lastSelectedDevice, "Tes Sel 4");
    }

    // A new chooser opens on the name that Connect stored in the global.
    DeviceSelectComponent again;
    EXPECT_EQ (again.getDeviceList().getText(), "Tes Sel 4");
}

TEST_F (DeviceChooser, ConnectWithNothingListedKeepsTheDialogOpenAndForgetsTheChoice)
{
    VirtualOutputs outputs ({ "Qavlo Hub", "USB MIDI Interface" });
    g_lastSelectedDevice = "Tes Sel 4";
    OpenChooser open;
    // Neither output is accepted, so the list is empty although a name is remembered.
    EXPECT_EQ (open.chooser.getDeviceList().getNumItems(), 0);

    open.chooser.buttonClicked (&open.chooser.getConnectButton());
    // Connect with nothing selected clears both the global and the chooser's own name.
    EXPECT_EQ (g_lastSelectedDevice, "");
    EXPECT_EQ (open.chooser.getLastSelectedDevice(), "");
    // Runs the loop for 50 ms so that any exit could reach the dialog; it must still be modal, and
    // the callback must not have fired.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_NE (open.dialog, nullptr);
    EXPECT_TRUE (open.dialog->isCurrentlyModal());
    EXPECT_FALSE (open.result.has_value());
}

TEST_F (DeviceChooser, CancelEndsWithoutAResultAndChangesNothing)
{
    VirtualOutputs outputs ({ "Tes Sel 3", "Tes Sel 4" });
    g_lastSelectedDevice = "Tes Sel 3";
    OpenChooser open;
    // Another item is picked before Cancel, and the check after Cancel shows the earlier name is
    // kept, not this one.
    open.chooser.getDeviceList().setSelectedItemIndex (1);

    open.chooser.buttonClicked (&open.chooser.getCancelButton());
    EXPECT_EQ (open.finish(), 0);
    EXPECT_EQ (g_lastSelectedDevice, "Tes Sel 3");
}

TEST_F (DeviceChooser, ButtonsOutsideADialogOnlyRemember)
{
    VirtualOutputs outputs ({ "Tes Sel 3" });
    DeviceSelectComponent chooser;
    // With no dialog around, Cancel changes nothing and Connect stores the selected output.
    chooser.buttonClicked (&chooser.getCancelButton());
    EXPECT_EQ (g_lastSelectedDevice, "");
    chooser.buttonClicked (&chooser.getConnectButton());
    EXPECT_EQ (g_lastSelectedDevice, "Tes Sel 3");
}
} // namespace
