#pragma once

#include "Dialogs.h"

#include <deque>
#include <functional>

// Answers the editor's and the upgrade wizard's dialogs from a script and records what was
// shown, so GUI tests run without a person. Install with ScopedScriptedDialogs; JUCE's dialogs come back afterwards.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        juce::String kind; // "async", "sync", "ask", "open", "save", "modal"
        juce::MessageBoxIconType icon;
        juce::String title, text; // text: the message, or the file patterns
    };

    std::vector<Shown> shown;
    std::deque<juce::File> filesToOpen, filesToSave; // empty queue: the user cancels
    std::deque<bool> answers;                        // OK/Cancel boxes; empty queue: Cancel
    juce::File lastStartLocation;                    // where the last open dialog started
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
    bool askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const juce::String&, const juce::String&) override
    {
        shown.push_back ({ "ask", icon, title, message });
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    juce::File chooseFileToOpen (const juce::String& title, const juce::String& patterns, const juce::File& startLocation) override
    {
        shown.push_back ({ "open", juce::MessageBoxIconType::NoIcon, title, patterns });
        lastStartLocation = startLocation;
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
    int runModal (juce::DialogWindow& window) override
    {
        shown.push_back ({ "modal", juce::MessageBoxIconType::NoIcon, window.getName(), {} });
        auto* content = window.getContentComponent();
        return modalScript != nullptr && content != nullptr ? modalScript (*content) : 0;
    }

    const Shown* last() const { return shown.empty() ? nullptr : &shown.back(); }
    // "kind|title|text" of every box shown so far, for comparing whole sequences.
    juce::StringArray summary() const
    {
        juce::StringArray lines;
        for (auto& s : shown)
            lines.add (s.kind + "|" + s.title + "|" + s.text);
        return lines;
    }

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
