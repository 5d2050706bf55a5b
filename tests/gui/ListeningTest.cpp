#include "ContentComponent.h"
#include "DeviceSelectHelper.h"
#include "EditorTestSupport.h"
#include "MessageLookup.h"
#include "ScriptedDialogs.h"
#include "Simulation.h"
#include "SleepingPeer.h"
#include "StoreSnapshot.h"
#include "Tags.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{
// An editor with a simulated Tessel 4 whose ports it found by itself; the test plays the
// unit's controls by sending what a control sends from the unit's side of the bus.
struct ListeningEditor : ::testing::Test
{
    StoreSnapshot saved;
    juce::String savedDevice = g_lastSelectedDevice;
    ScopedScriptedDialogs dialogs;
    std::ostringstream unitReport;
    std::unique_ptr<ContentComponent> editor;

    void SetUp() override
    {
        resetStoreToStartState();
        g_lastSelectedDevice = {};
        ASSERT_TRUE (sim::installSimulation ("Tessel 4", unitReport).wasOk());
        editor = std::make_unique<ContentComponent>();
    }
    void TearDown() override
    {
        editor.reset();
        sim::removeSimulation();
        closeAllDialogs();
        saved.restore();
        g_lastSelectedDevice = savedDevice;
    }

    static ControlSummary control (const juce::String& caption)
    {
        for (auto& c : summariseControls (Vantry::getInstance()->getCurrentMap()))
            if (c.caption == caption)
                return c;
        ADD_FAILURE() << "no control " << caption;
        return {};
    }

    static void play (const juce::MidiMessage& m) { sim::installedUnit()->sendToHost (m); }
    static void play (const ControlSummary& c, int value = 100)
    {
        for (auto& m : messagesSentBy (c, value))
            play (m);
    }

    int selectedCid() const
    {
        auto* view = editor->findSelectedControl();
        return view != nullptr ? view->getCid() : 0;
    }
};
} // namespace

// Learn selects what a touch on the keyboard names, as a click on its view would: the one
// control that sends it; the first of several, saying which (in the factory maps the keys share
// channel 1 with the buttons' notes); none, saying so, and then the selection stays as it was.
TEST_F (ListeningEditor, LearnSelectsTheControlThatSendsTheMessage)
{
    const auto mod = control ("Mod");
    const auto playControl = control ("Play");
    EXPECT_FALSE (editor->getKeyboardListener().isListening());

    ASSERT_TRUE (pressKey (*editor, juce::KeyPress ('l')));
    EXPECT_TRUE (editor->isLearning());
    EXPECT_TRUE (editor->getCommandButton ("Learn")->getToggleState()); // shown as on
    EXPECT_TRUE (editor->getKeyboardListener().isListening());

    play (mod, 100);
    ASSERT_TRUE (pumpUntil ([&] { return selectedCid() == mod.cid; }, 60000));
    EXPECT_EQ (editor->getListeningStatus(), "Learn: Mod sends cc channel 1 number 1.");
    EXPECT_TRUE (editor->getSurfaceLights().getLit().contains (mod.cid));
    // The selectors show it, as after a click: the wheels' option is enabled.
    EXPECT_TRUE (editor->getAttributeSelectors().chanBox.isEnabled());
    EXPECT_EQ (editor->getAttributeSelectors().chanBox.getText(), "1");
    // The light goes out by itself, and opening the monitor keeps what learn said.
    EXPECT_TRUE (pumpUntil ([&] { return editor->getSurfaceLights().getLit().isEmpty(); }, 60000));
    EXPECT_FALSE (editor->getSurfaceLights().isVisible());
    editor->showMonitor();
    EXPECT_EQ (editor->getListeningStatus(), "Learn: Mod sends cc channel 1 number 1.");
    EXPECT_TRUE (editor->getMonitorView().getLines()[0].contains ("cc channel 1 number 1 value 100"));
    editor->getMonitorWindow()->closeButtonPressed();
    EXPECT_TRUE (editor->getKeyboardListener().isListening()); // learn still listens

    play (playControl);
    ASSERT_TRUE (pumpUntil ([&] { return selectedCid() == playControl.cid; }, 60000));
    EXPECT_EQ (editor->getListeningStatus(),
               "Learn: 2 controls send note channel 1 number 94 (Play, Keys); selected the first, Play.");
    EXPECT_EQ (editor->getSurfaceLights().getLit(), juce::Array<int> ({ playControl.cid, 31 }));

    // A message no control sends selects nothing else.
    play (juce::MidiMessage::controllerEvent (16, 119, 5));
    ASSERT_TRUE (pumpUntil ([&] { return editor->getListeningStatus().contains ("no control sends"); }, 60000));
    EXPECT_EQ (editor->getListeningStatus(), "Learn: no control sends cc channel 16 number 119 under this map.");
    EXPECT_EQ (selectedCid(), playControl.cid);
    EXPECT_TRUE (editor->getSurfaceLights().getLit().isEmpty());

    // Off again: the port is closed and touches select nothing.
    click (*editor->getCommandButton ("Learn"));
    EXPECT_FALSE (editor->isLearning());
    EXPECT_FALSE (editor->getKeyboardListener().isListening());
    EXPECT_EQ (editor->getListeningStatus(), "");
}

// The monitor shows each message with the controls that send it, and "-" for none.
TEST_F (ListeningEditor, MonitorListsTheMessagesWithTheirControls)
{
    const auto playControl = control ("Play");
    click (*editor->getCommandButton ("Monitor"));
    auto* window = editor->getMonitorWindow();
    auto& view = editor->getMonitorView();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (view.getPortStatus(), "Listening to " + sim::installedUnit()->getPortName() + ".");

    play (playControl);
    play (juce::MidiMessage::controllerEvent (16, 119, 5));
    const juce::uint8 identity[] = { 0x7E, 0x7F, 0x06, 0x02, 0x00, 0x20, 0x33 };
    play (juce::MidiMessage::createSysExMessage (identity, (int) sizeof (identity)));
    const auto& lines = view.getLines();
    ASSERT_TRUE (pumpUntil ([&] { return lines.size() == 4; }, 60000)) << lines.joinIntoString ("\n");
    const auto press = messagesSentBy (playControl, 0).front();
    EXPECT_TRUE (lines[0].contains (juce::String::toHexString (press.getRawData(), press.getRawDataSize()).toUpperCase()));
    EXPECT_TRUE (lines[0].contains (describeMessage (press)));
    EXPECT_TRUE (lines[0].trimEnd().endsWith ("Play,Keys")) << lines[0];
    EXPECT_TRUE (lines[2].trimEnd().endsWith ("-"));
    EXPECT_TRUE (lines[3].contains ("F0 7E 7F 06 ...")) << lines[3];
    EXPECT_TRUE (lines[3].contains ("sysex 9 bytes")) << lines[3];
    EXPECT_TRUE (lines[3].trimEnd().endsWith ("-"));
    EXPECT_TRUE (view.holdsTextEditors());

    window->closeButtonPressed();
    EXPECT_FALSE (editor->getKeyboardListener().isListening());
    // A closed monitor holds no text editor: each one makes JUCE poll the pointer for as long
    // as it exists. Opened again, it shows what it kept.
    EXPECT_FALSE (view.holdsTextEditors());
    editor->showMonitor();
    EXPECT_TRUE (view.holdsTextEditors());
    EXPECT_EQ (view.getLines().size(), 4);
    window->closeButtonPressed();
}

// The windows with a peer that keeps painting at the display's rate, by title; JUCE's own peer
// does for as long as its window exists, shown or hidden.
juce::StringArray windowsThatTick()
{
    juce::StringArray ticking;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); ! isSleepingPeer (*peer) || isPaintingTimerRunning (*peer))
            ticking.add (peer->getComponent().getName());
    return ticking;
}

// The monitor's and Verify's windows sleep while nothing in them changes, open and once
// closed, and opening them again wakes nothing for good either.
TEST_F (ListeningEditor, ToolWindowsSleepOpenAndClosed)
{
    for (int round = 0; round < 2; ++round)
    {
        editor->showMonitor();
        editor->startVerify();
        ASSERT_NE (editor->getMonitorWindow(), nullptr);
        ASSERT_NE (editor->getVerifyWindow(), nullptr);
        EXPECT_TRUE (pumpUntil ([] { return windowsThatTick().isEmpty(); }, 20000)) << windowsThatTick().joinIntoString (", ");

        editor->getMonitorWindow()->closeButtonPressed();
        editor->getVerifyWindow()->closeButtonPressed();
        EXPECT_FALSE (editor->getKeyboardListener().isListening());
        EXPECT_TRUE (pumpUntil ([] { return windowsThatTick().isEmpty(); }, 20000)) << windowsThatTick().joinIntoString (", ");
        pump (300); // and nothing wakes them again by itself
        EXPECT_TRUE (windowsThatTick().isEmpty()) << windowsThatTick().joinIntoString (", ");
    }
}

// A script that touches every control of the map once, in the order Verify names them.
juce::String touchEveryControl()
{
    juce::StringArray actions;
    for (auto& c : summariseControls (Vantry::getInstance()->getCurrentMap()))
        actions.add (controlIsPiano (c.cid) ? juce::String ("key 60") : controlIsButton (c.cid) ? c.caption : c.caption + "=100");
    return actions.joinIntoString (";");
}

// Verify after Send: the unit, played control by control, sends what the map says; after one
// control is changed in the editor (and not sent), exactly that one is reported.
TEST_F (ListeningEditor, VerifyAfterSendReportsExactlyTheControlsThatDiffer)
{
    auto* unit = sim::installedUnit();
    editor->getModeSelector().setSelectedId (CtMode::userDefined + 1, juce::sendNotificationSync);
    click (*editor->getCommandButton ("Send Data"));
    ASSERT_TRUE (unit->waitForTransfers (1, 60000));
    ASSERT_EQ (dialogs->last()->text, "Done!");

    auto& view = editor->getVerifyView();
    const auto verify = [&]
    {
        click (*editor->getCommandButton ("Verify"));
        auto* window = editor->getVerifyWindow();
        EXPECT_TRUE (window != nullptr && window->isVisible());
        EXPECT_TRUE (view.getPrompt().startsWith ("Touch R on the keyboard")) << view.getPrompt();
        EXPECT_TRUE (unit->play (touchEveryControl()).wasOk());
        EXPECT_TRUE (pumpUntil ([&] { return view.getVerification()->isComplete(); }, 60000)) << view.getReport();
        return window;
    };

    auto* window = verify();
    EXPECT_EQ (view.getPrompt(), "Every control sends what the preset says.");
    EXPECT_EQ (view.getVerification()->numMismatched(), 0) << view.getReport();

    // Play gets another note through the selectors, after the send.
    auto& playView = *editor->getSurface().getView (control ("Play").cid);
    click (playView);
    auto& message = editor->getAttributeSelectors().msgBox;
    message.setSelectedItemIndex ((message.getSelectedItemIndex() + 1) % message.getNumItems(), juce::sendNotificationSync);
    const auto changed = control ("Play");

    window = verify();
    ASSERT_EQ (view.getVerification()->numMismatched(), 1) << view.getReport();
    for (auto& f : view.getVerification()->getFindings())
        EXPECT_EQ (f.matches(), f.control.caption != "Play") << f.control.caption << ": " << f.text();
    EXPECT_TRUE (view.getReport().contains (juce::String ("Play").paddedRight (' ', 12) + "sends note channel " + juce::String (changed.channel)
                                            + " number 94, the preset says " + describeSetting (changed)))
        << view.getReport();
    EXPECT_TRUE (view.getPrompt().startsWith ("1 of "));
    EXPECT_TRUE (view.holdsTextEditor());

    window->closeButtonPressed();
    EXPECT_FALSE (editor->getKeyboardListener().isListening());
    EXPECT_FALSE (view.holdsTextEditor());
}

// Without the keyboard's input the editor says why it hears nothing, and listens once the
// keyboard is back and chosen again.
TEST_F (ListeningEditor, SaysWhyItCannotListen)
{
    auto* unit = sim::installedUnit();
    const auto name = unit->getPortName();
    unit->removePorts();

    editor->setLearning (true);
    EXPECT_FALSE (editor->getKeyboardListener().isListening());
    EXPECT_EQ (editor->getListeningStatus(), "No MIDI input named \"" + name + "\": choose the keyboard with Connect.");

    unit->addPorts (name);
    dialogs->modalScript = [] (juce::Component&) { return 1; }; // Connect, on the keyboard already chosen
    click (*editor->getCommandButton ("Connect"));
    EXPECT_TRUE (editor->getKeyboardListener().isListening());
    EXPECT_EQ (editor->getListeningStatus(), "Learn is on: touch a control on the keyboard to select it.");
}

// The keyboard is pulled out while the monitor listens and plugged in again: the status says
// so both times, the editor listens again by itself, and no box opens.
TEST_F (ListeningEditor, ListeningFollowsTheKeyboardOutAndBackInWithoutABox)
{
    const auto mod = control ("Mod");
    const auto port = sim::installedUnit()->getPortName();
    click (*editor->getCommandButton ("Monitor"));
    ASSERT_TRUE (editor->getKeyboardListener().isListening());

    sim::installedUnit()->unplug();
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->getKeyboardListener().isListening(); }, 60000));
    EXPECT_EQ (editor->getMonitorView().getPortStatus(), port + ": disconnected. Listening again when it comes back.");

    sim::installedUnit()->plugIn();
    ASSERT_TRUE (pumpUntil ([&] { return editor->getKeyboardListener().isListening(); }, 60000));
    EXPECT_EQ (editor->getMonitorView().getPortStatus(), port + ": connected. Listening to " + port + ".");
    play (mod, 33);
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->getMonitorView().getLines().isEmpty(); }, 60000));
    EXPECT_TRUE (editor->getMonitorView().getLines()[0].contains ("cc channel 1 number 1 value 33"));
    EXPECT_TRUE (dialogs->shown.empty()) << dialogs->summary().joinIntoString (" / ");
}

// Started with no keyboard, the editor takes the first one plugged in, with its model, and
// "Send Data" reaches it; pulled out, the line under the surface says so, and "Send Data"
// names it in its box.
TEST_F (ListeningEditor, AKeyboardPluggedInLaterIsTakenAndOneThatWentIsNamed)
{
    editor.reset();
    auto* unit = sim::installedUnit();
    const auto port = unit->getPortName();
    unit->unplug();
    g_lastSelectedDevice = {};
    Vantry::getInstance()->setPID ((qavlo::PID_S) 101);
    editor = std::make_unique<ContentComponent>();
    EXPECT_EQ (g_lastSelectedDevice, "");

    unit->plugIn();
    ASSERT_TRUE (pumpUntil ([&] { return g_lastSelectedDevice == port; }, 60000));
    EXPECT_EQ (editor->getModelSelector().getText().trim(), "Tessel 4");
    EXPECT_EQ (editor->getListeningStatus(), port + ": connected.");
    click (*editor->getCommandButton ("Send Data"));
    EXPECT_TRUE (unit->waitForTransfers (1, 60000));
    ASSERT_NE (dialogs->last(), nullptr);
    EXPECT_EQ (dialogs->last()->text, "Done!");

    unit->unplug();
    ASSERT_TRUE (pumpUntil ([&] { return editor->getListeningStatus() == port + ": disconnected."; }, 60000));
    EXPECT_EQ (dialogs->shown.size(), 1u) << dialogs->summary().joinIntoString (" / ");
    click (*editor->getCommandButton ("Send Data"));
    EXPECT_EQ (dialogs->last()->text, port + " is not connected: plug it in again, or choose another keyboard with Connect.");
}
