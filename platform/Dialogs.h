#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

// Every message box, file dialog and modal dialog that the editor and the upgrade wizard show
// goes through here, so that tests can answer them without a person. The JUCE implementation
// is the default; its file choosers are the desktop's own (see DesktopFileChooser.h) unless
// VELMO_FILE_CHOOSER=builtin asks for JUCE's.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Returns at once; the box closes itself when dismissed.
    virtual void showMessageAsync (juce::MessageBoxIconType icon, const juce::String& title,
                                   const juce::String& message) = 0;
    // Returns when the user has dismissed the box.
    virtual void showMessage (juce::MessageBoxIconType icon, const juce::String& title,
                              const juce::String& message) = 0;
    // Returns when the user has answered: true for the first button (default "OK"), false for
    // the second (default "Cancel") or a dismissed box.
    virtual bool askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              const juce::String& okText = {}, const juce::String& cancelText = {}) = 0;
    // The chosen file, or a default-constructed File when the user cancelled. The dialog opens
    // at startLocation when one is given. One chooser at a time: asked while one is open, these
    // bring it forward and return a default-constructed File at once.
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::String& patterns,
                                         const juce::File& startLocation = {}) = 0;
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::String& patterns) = 0;
    // Runs the dialog modally and returns its result; the content stays the caller's.
    virtual int runModal (juce::DialogWindow::LaunchOptions& options) = 0;
    // Runs a window the caller built (and deletes afterwards) modally and returns its result.
    virtual int runModal (juce::DialogWindow& window) = 0;
};

// The dialogs in use; JUCE's unless another set was installed.
Dialogs& dialogs();
// Installs another set for the rest of the run (or until the next call); null restores JUCE's.
void setDialogs (std::shared_ptr<Dialogs> replacement);

std::shared_ptr<Dialogs> makeJuceDialogs();
