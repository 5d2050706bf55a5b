#pragma once

#include "Dialogs.h"

#include <deque>
#include <functional>

// Answers the editor's dialogs from a script and records what was shown, so GUI tests run
// without a person. Install with ScopedScriptedDialogs; JUCE's dialogs come back afterwards.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        juce::String kind; // "async", "sync", "open", "save", "modal"
        juce::MessageBoxIconType icon;
        juce::String title, text; // text: the message, or the file patterns
    };

    std::vector<Shown> shown;
    std::deque<juce::File> filesToOpen, filesToSave; // empty queue: the user cancels
    // Plays the user in a modal dialog; returns the dialog's result. Default: dismissed (0).
    std::function<int (juce::Component& content)> modalScript;

    void showMessageAsync (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "async", icon, title, message });
    }
    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "sync", icon, title, message });
    }
    juce::File chooseFileToOpen (const juce::String& title, const juce::String& patterns) override
    {
        shown.push_back ({ "open", juce::MessageBoxIconType::NoIcon, title, patterns });
        return next (filesToOpen);
    }
    juce::File chooseFileToSave (const juce::String& title, const juce::String& patterns) override
    {
        shown.push_back ({ "save", juce::MessageBoxIconType::NoIcon, title, patterns });
        return next (filesToSave);
    }
    int runModal (juce::DialogWindow::LaunchOptions& options) override
    {
        shown.push_back ({ "modal", juce::MessageBoxIconType::NoIcon, options.dialogTitle, {} });
        return modalScript != nullptr && options.content != nullptr ? modalScript (*options.content) : 0;
    }

    const Shown* last() const { return shown.empty() ? nullptr : &shown.back(); }

private:
    static juce::File next (std::deque<juce::File>& queue)
    {
        if (queue.empty())
            return {};
        auto f = queue.front();
        queue.pop_front();
        return f;
    }
};

struct ScopedScriptedDialogs
{
    std::shared_ptr<ScriptedDialogs> script = std::make_shared<ScriptedDialogs>();
    ScopedScriptedDialogs() { setDialogs (script); }
    ~ScopedScriptedDialogs() { setDialogs (nullptr); }
    ScriptedDialogs* operator->() const { return script.get(); }
};
