#include "Dialogs.h"
#include "DesktopFileChooser.h"
#include "DialogOwner.h"
#include "FixedSizeWindow.h"
#include "MessageLoop.h"
#include "Utf8Text.h"

#include <optional>

namespace
{
// JUCE's own box, opened over the window it belongs to and kept above it.
// Buttons: none given means one "OK"; the first button returns 1, the second 0.
std::unique_ptr<juce::AlertWindow> makeBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                            const juce::StringArray& buttons = {})
{
    auto* owner = dialogowner::findOwner();
    auto& lookAndFeel = owner != nullptr ? owner->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    const auto texts = buttons.isEmpty() ? juce::StringArray { TRANS ("OK") } : buttons;
    std::unique_ptr<juce::AlertWindow> box (lookAndFeel.createAlertWindow (title, message, texts[0], texts[1], {}, icon,
                                                                           texts.size(), owner));
    dialogowner::keepAbove (*box, owner);
    return box;
}

bool askOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                     const juce::String& okText, const juce::String& cancelText)
{
    auto box = makeBox (icon, title, message,
                        { okText.isEmpty() ? TRANS ("OK") : okText, cancelText.isEmpty() ? TRANS ("Cancel") : cancelText });
    return messageloop::runModal (*box) == 1;
}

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
        && ! askOkCancelBox (juce::MessageBoxIconType::WarningIcon, TRANS ("File already exists"),
                             TRANS ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName())
                                 + "\n\n" + TRANS ("Are you sure you want to overwrite it?"),
                             TRANS ("Overwrite"), TRANS ("Cancel")))
        return {};
    return file;
}

// Whether choosers are the desktop's own: where one is installed, unless VELMO_FILE_CHOOSER
// asks for the editor's own ("builtin"), as tests that drive it do.
bool useDesktopChooser()
{
    return utf8text::environmentVariable ("VELMO_FILE_CHOOSER") != "builtin" && desktopchooser::available();
}

// The editor's own chooser while it is open; message thread only.
juce::Component::SafePointer<juce::Component> openBuiltInChooser;
bool chooserOpen = false;

// The desktop's own chooser when there is one, else the editor's own, opened over the window
// it belongs to and kept above it. One at a time: a second request brings the open one forward
// and is answered as cancelled, so that the first one's answer never waits behind another.
juce::File browse (const juce::String& title, const juce::String& patterns, const juce::File& startLocation, bool save)
{
    if (chooserOpen)
    {
        if (! desktopchooser::bringOpenOneForward() && openBuiltInChooser != nullptr)
            openBuiltInChooser->toFront (true);
        return {};
    }
    const juce::ScopedValueSetter<bool> open (chooserOpen, true);

    auto* owner = dialogowner::findOwner();
    if (useDesktopChooser())
        if (const auto chosen = desktopchooser::choose ({ title, patterns, startLocation, save, owner }))
            return *chosen;

    using Browser = juce::FileBrowserComponent;
    const int flags = Browser::canSelectFiles | (save ? Browser::saveMode | Browser::warnAboutOverwriting : Browser::openMode);
    juce::WildcardFileFilter filter (patterns, {}, {});
    Browser browser (flags, startLocation, &filter, nullptr);
    // A window of its own: given a parent, JUCE would put it inside that window.
    juce::FileChooserDialogBox box (title, {}, browser, save, browser.findColour (juce::AlertWindow::backgroundColourId), nullptr);
    box.centreWithDefaultSize (owner);
    dialogowner::keepAbove (box, owner);
    openBuiltInChooser = &box;
    return messageloop::runModal (box) != 0 ? browser.getSelectedFile (0) : juce::File();
}

class JuceDialogs final : public Dialogs
{
public:
    void showMessageAsync (juce::MessageBoxIconType icon, const juce::String& title,
                           const juce::String& message) override
    {
        // The box deletes itself when dismissed. Windows are made on the message thread only.
        auto show = [icon, title, message]
        {
            auto* box = makeBox (icon, title, message).release();
            box->enterModalState (true, nullptr, true);
            dialogowner::paintWhereItWasPut (*box);
        };
        if (juce::MessageManager::existsAndIsCurrentThread())
            show();
        else
            juce::MessageManager::callAsync (show);
    }

    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) override
    {
        messageloop::runModal (*makeBox (icon, title, message));
    }

    bool askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const juce::String& okText, const juce::String& cancelText) override
    {
        return askOkCancelBox (icon, title, message, okText, cancelText);
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::String& patterns,
                                 const juce::File& startLocation) override
    {
        return browse (title, patterns, startLocation, false);
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::String& patterns) override
    {
        const auto chosen = browse (title, patterns, {}, true);
        return chosen != juce::File() ? withPatternExtension (chosen, patterns) : juce::File();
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
        return runOwned (*window, options.componentToCentreAround);
    }

    int runModal (juce::DialogWindow& window) override
    {
        return runOwned (window, nullptr);
    }

private:
    // A dialog belongs to the window it is centred on, else to the one findOwner names.
    static int runOwned (juce::DialogWindow& window, juce::Component* centredOn)
    {
        std::optional<FixedSizeWindow> fixed;
        if (! window.isResizable())
            fixed.emplace (window);
        auto* owner = centredOn != nullptr && centredOn->isShowing() ? centredOn : dialogowner::findOwner (&window);
        dialogowner::keepAbove (window, owner);
        return messageloop::runModal (window);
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
