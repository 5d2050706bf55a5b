/*
 * Routes the program's message boxes, file choosers and modal dialogs through one replaceable
 * Dialogs object. dialogs() returns whatever installed() holds, which starts as the JUCE-backed
 * implementation. setDialogs swaps it, and a null replacement puts the JUCE one back, so dialogs()
 * never dereferences an empty pointer.
 */
#include "Dialogs.h"

namespace
{
class JuceDialogs final : public Dialogs
{
public:
    void showMessageAsync (juce::MessageBoxIconType icon, const juce::String& title,
                           const juce::String& message) override
    {
        juce::AlertWindow::showMessageBoxAsync (icon, title, message);
    }

    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) override
    {
        juce::AlertWindow::showMessageBox (icon, title, message);
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::String& patterns) override
    {
        // No starting folder, the native chooser, and file packages are not browsed as folders.
        juce::FileChooser chooser (title, juce::File(), patterns, true, false);
        // A cancelled chooser gives an empty File, so callers test the result rather than a flag.
        return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::String& patterns) override
    {
        juce::FileChooser chooser (title, juce::File(), patterns, true, false);
        // The true asks the chooser to warn before overwriting an existing file.
        return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
    }

    int runModal (juce::DialogWindow::LaunchOptions& options) override
    {
        return options.runModal();
    }
};

std::shared_ptr<Dialogs>& installed()
{
    // Built once, on the first call, by the language's rule for function-local statics.
    static std::shared_ptr<Dialogs> current = makeJuceDialogs();
    return current;
}
} // namespace

std::shared_ptr<Dialogs> makeJuceDialogs()
{
    return std::make_shared<JuceDialogs>();
}

Dialogs& dialogs()
{
    return *installed();
}

void setDialogs (std::shared_ptr<Dialogs> replacement)
{
    installed() = replacement != nullptr ? std::move (replacement) : makeJuceDialogs();
}
