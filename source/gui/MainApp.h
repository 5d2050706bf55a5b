#pragma once

#include "CtMap.h"
#include "FixedSizeWindow.h"
#include "SleepingPeer.h"
#include "SingleInstanceLink.h"
#include "WindowIcons.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainApp : public juce::JUCEApplication
{
public:
    MainApp();

    const juce::String getApplicationName() override { return "Tessel Velmo"; }
    const juce::String getApplicationVersion() override { return juce::String ("V") + "1.18"; }
    // One instance only, but the instance link keeps it so, not JUCE's machine-wide lock.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    // Every way of quitting ends here: refused while a firmware upgrade erases, writes or
    // resets the unit, and asked about while the unit sits erased between two steps.
    void systemRequestedQuit() override;

    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (const juce::String& title);
        ~MainWindow() override;

        bool keyPressed (const juce::KeyPress& key) override;
        void closeButtonPressed() override;
        void mouseMove (const juce::MouseEvent&) override {}
        void paintOverChildren (juce::Graphics&) override;
        // Asleep while nothing in the editor changes.
        juce::ComponentPeer* createNewPeer (int styleFlags, void* native) override { return createSleepingPeer (*this, styleFlags, native); }

        class MenuBar : public juce::MenuBarModel
        {
        public:
            juce::StringArray getMenuBarNames() override { return {}; }
            juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
            void menuItemSelected (int, int) override {}
        };

    private:
        MenuBar menuBar;
        bool reportFirstPaint = false;
        std::unique_ptr<FixedSizeWindow> fixedSize;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    // False when the command line asks for what cannot be done; the editor then quits (exit code 2).
    bool initializeApplication();
    void applyDisplayScale();

    std::unique_ptr<WindowIcons> windowIcons; // outlives the windows it looks after
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<CtMap> startupMap;
    SingleInstanceLink instanceLink;
    bool initialised = false;
};
