#include "Dialogs.h"
#include "FixedSizeWindow.h"

#include <optional>

namespace
{
// Save dialogs on some desktops (Linux's among them) take a typed name as it is, without the
// pattern's extension, and a file saved so would not be listed when loading. Add the
// extension, asking first, as the dialog would have, when that adds up to an existing file.
// An empty file means the user decided not to replace it.
juce::File withPatternExtension (const juce::File& chosen, const juce::String& patterns)
{
    const auto extension = patterns.upToFirstOccurrenceOf (";", false, false).fromLastOccurrenceOf ("*", false, false).trim();
    if (! extension.startsWithChar ('.') || extension.containsAnyOf ("*?") || chosen.hasFileExtension (extension))
        return chosen;

    const juce::File file (chosen.getFullPathName() + extension);
    if (file.exists()
        && ! juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, TRANS ("File already exists"),
                                                 TRANS ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName())
                                                     + "\n\n" + TRANS ("Are you sure you want to overwrite it?"),
                                                 TRANS ("Overwrite"), TRANS ("Cancel")))
        return {};
    return file;
}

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

    bool askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const juce::String& okText, const juce::String& cancelText) override
    {
        return juce::AlertWindow::showOkCancelBox (icon, title, message, okText, cancelText);
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::String& patterns,
                                 const juce::File& startLocation) override
    {
        juce::FileChooser chooser (title, startLocation, patterns, true, false);
        return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::String& patterns) override
    {
        juce::FileChooser chooser (title, juce::File(), patterns, true, false);
        return chooser.browseForFileToSave (true) ? withPatternExtension (chooser.getResult(), patterns) : juce::File();
    }

    int runModal (juce::DialogWindow::LaunchOptions& options) override
    {
        // The content keeps the size it asked for: JUCE sizes the window for its own title
        // bar first and keeps that size when the native one replaces it.
        const auto contentSize = options.content != nullptr ? options.content->getBounds() : juce::Rectangle<int>();
        std::unique_ptr<juce::DialogWindow> window (options.create());
        if (! contentSize.isEmpty())
        {
            window->setContentComponentSize (contentSize.getWidth(), contentSize.getHeight());
            window->centreAroundComponent (options.componentToCentreAround, window->getWidth(), window->getHeight());
        }
        return runModal (*window);
    }

    int runModal (juce::DialogWindow& window) override
    {
        std::optional<FixedSizeWindow> fixed;
        if (! window.isResizable())
            fixed.emplace (window);
        return window.runModalLoop();
    }
};

std::shared_ptr<Dialogs>& installed()
{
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
