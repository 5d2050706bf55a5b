#include "DesktopFileChooser.h"
#include "MessageLoop.h"

// Windows' own file dialogs, through JUCE's native chooser, which runs the dialog on a thread of
// its own: the message loop goes on while it is open, and the dialog is modal to its window.
namespace desktopchooser
{
namespace
{
juce::FileChooser* openOne = nullptr;
} // namespace

bool available() { return juce::FileChooser::isPlatformDialogAvailable(); }

std::optional<juce::File> choose (const Request& request)
{
    if (! available())
        return std::nullopt;
    if (bringOpenOneForward())
        return juce::File();
    using Browser = juce::FileBrowserComponent;
    juce::FileChooser chooser (request.title, startingPoint (request.start, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)), request.patterns, true, false, request.owner);
    const int flags = Browser::canSelectFiles | (request.save ? Browser::saveMode | Browser::warnAboutOverwriting : Browser::openMode);
    // Shared with the callback, which JUCE may still call after a quit has ended the wait.
    auto answer = std::make_shared<std::optional<juce::File>>();
    chooser.launchAsync (flags, [answer] (const juce::FileChooser& c) { *answer = c.getResult(); });
    openOne = &chooser;
    auto* mm = juce::MessageManager::getInstance();
    messageloop::run ([&] { return ! answer->has_value() && ! mm->hasStopMessageBeenSent(); });
    openOne = nullptr;
    return answer->value_or (juce::File());
}

// The dialog is modal to its window, which Windows brings forward with it.
bool bringOpenOneForward() { return openOne != nullptr; }

// No process of its own on Windows.
int openProcessId() { return 0; }
} // namespace desktopchooser
