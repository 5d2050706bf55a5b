#include "MainApp.h"
#include "CloseRequests.h"
#include "ContentComponent.h"
#include "DesktopScale.h"
#include "EditorCommandLine.h"
#include "MidiPorts.h"
#include "TerminalSignals.h"
#include "QuitDuringUpgrade.h"
#include "Simulation.h"
#include "Utf8Text.h"
#include "VantryImpl.h"

#include <chrono>
#include <cstdio>
#include <iostream>

MainApp::MainApp() : instanceLink ("Tessel Velmo", Settings::makeOptions().getDefaultFile().getParentDirectory()) {}

void MainApp::initialise (const juce::String&)
{
    // A second launch hands its command line to the running instance and quits.
    if (! instanceLink.claim())
    {
        if (! instanceLink.sendToRunningInstance (getCommandLineParameters()))
        {
            std::cerr << "Tessel Velmo: the editor is running already but did not answer" << std::endl;
            setApplicationReturnValue (1);
        }
        quit();
        return;
    }
    if (instanceLink.getProblem().isNotEmpty())
        std::cerr << "Tessel Velmo: " << instanceLink.getProblem() << std::endl;
    instanceLink.listen ([this] (const juce::String& commandLine) { anotherInstanceStarted (commandLine); });
    initialised = true;
    routeTerminalSignalsToQuitRequests();

    if (! initializeApplication())
    {
        setApplicationReturnValue (2);
        quit();
        return;
    }
    applyDisplayScale();
    windowIcons = std::make_unique<WindowIcons> (WindowIcons::programIcon());
    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " " + getApplicationVersion());
    windowIcons->applyToAll();
}

bool MainApp::initializeApplication()
{
    // "--simulate MODEL" puts a simulated keyboard of that model in place of the MIDI service,
    // so the editor can be tried without hardware; it must come before the first MIDI query.
    // main() has refused a command line it cannot follow; what fails here still ends the start,
    // never falling back to the system's MIDI.
    const auto start = editorcli::parse (getCommandLineParameterArray());
    if (start.simulate.has_value())
    {
        if (const auto result = sim::installSimulation (*start.simulate); result.failed())
        {
            std::cerr << "Tessel Velmo: " << result.getErrorMessage() << std::endl;
            return false;
        }
    }

    // "--play SCRIPT": the simulated unit plays the script once, a second after start-up and
    // once the editor listens to it, so that a demo or a test sees it.
    if (start.play.has_value())
    {
        auto* unit = sim::installedUnit();
        const auto result = unit == nullptr ? juce::Result::fail ("--play needs --simulate MODEL: only a simulated unit plays a script")
                                            : unit->play (*start.play, 1000);
        if (result.failed())
        {
            std::cerr << "Tessel Velmo: " << result.getErrorMessage() << std::endl;
            return false;
        }
    }

    // Asked once so that the MIDI service is up before anything needs it; the lists are not kept.
    midiports::backend().getInputNames();
    midiports::backend().getOutputNames();

    startupMap = std::make_unique<CtMap>();
    if (auto* store = Vantry::getInstance())
        store->restoreSettings();
    return true;
}

void MainApp::applyDisplayScale()
{
    // The window has a fixed size in units; on a HiDPI desktop every unit takes more pixels.
    // A --scale out of range never gets this far (see editorcli::parse).
    const auto given = editorcli::parse (getCommandLineParameterArray()).scale.value_or (juce::String());
    const auto setting = utf8text::environmentVariable ("VELMO_SCALE");
    if (setting.isNotEmpty() && ! desktopscale::parse (setting).has_value())
        std::cerr << "Tessel Velmo: VELMO_SCALE takes a factor from 0.5 to 4, such as 2, 1.5 or 150%; it is ignored"
                  << std::endl;
    desktopscale::apply (desktopscale::fromThisDesktop (given));
}

void MainApp::shutdown()
{
    if (! initialised)
        return; // a second launch: nothing was started

    mainWindow = nullptr;
    windowIcons = nullptr;
    if (Vantry::getInstanceWithoutCreating() != nullptr)
        Vantry::deleteInstance();
    sim::removeSimulation(); // stops a simulated keyboard's bus, if one was installed
}

void MainApp::systemRequestedQuit()
{
    // Whatever asked (the window's close button, Escape, a signal), it is the editor's window
    // that the answer shows over.
    requestQuit (mainWindow.get(), [] { juce::JUCEApplicationBase::quit(); });
}

void MainApp::anotherInstanceStarted (const juce::String&)
{
    if (mainWindow != nullptr)
    {
        mainWindow->toFront (true);
        mainWindow->grabKeyboardFocus();
    }
}

MainApp::MainWindow::MainWindow (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeee),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
{
    // The window is set up first and put on the desktop once: each change of its title bar or
    // resizability on the desktop made a new X window, so two passing windows with the
    // program's title came and went at every start.
    setUsingNativeTitleBar (true);
    auto* editor = new ContentComponent();
    // Edits not yet saved to a file put a "*" before the title, as desktop editors do.
    editor->onUnsavedEditsChanged = [this, title] (bool unsaved) { setName (unsaved ? "*" + title : title); };
    setContentOwned (editor, true);
    centreWithSize (getWidth(), getHeight());
    setResizable (false, false);
    addToDesktop();
    closerequests::reachWhileAnotherIsModal (*this);
    // Before the window is shown: window managers read its size limits when they take it on.
    fixedSize = std::make_unique<FixedSizeWindow> (*this);
    setVisible (true);
    reportFirstPaint = utf8text::environmentVariable ("VELMO_REPORT_FIRST_PAINT").isNotEmpty();
}

void MainApp::MainWindow::paintOverChildren (juce::Graphics&)
{
    // For the start-up benchmark: the wall-clock time at which the whole window, editor
    // included, has been painted for the first time.
    if (! reportFirstPaint)
        return;
    reportFirstPaint = false;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf (stderr, "Tessel Velmo: first paint at %.6f\n", std::chrono::duration<double> (now).count());
}

MainApp::MainWindow::~MainWindow()
{
   #if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu (nullptr);
   #endif
    clearContentComponent();
}

bool MainApp::MainWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
        return true;
    }
    // Before any view has the focus, keys come to the window: the editor's listening keys
    // (which it takes itself, so they never come here twice) work from the start.
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    if ((letter == 'L' || letter == 'M') && ! key.getModifiers().isAnyModifierKeyDown())
        if (auto* editor = dynamic_cast<ContentComponent*> (getContentComponent()))
            return editor->keyPressed (key);
    return juce::DocumentWindow::keyPressed (key);
}

void MainApp::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
