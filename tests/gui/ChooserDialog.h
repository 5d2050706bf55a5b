#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Runs one of the wizard's choosers as the wizard does, in a modal dialog, while `script` acts
// on it a step at a time; gives back runModal's result. A last step clicks Cancel, so the
// dialog always ends.
template <typename Chooser>
int runChooser (Chooser& chooser, std::vector<std::function<void()>> script,
                const juce::String& title = "Choose Your Qavlo Device")
{
    struct Player : juce::Timer
    {
        void timerCallback() override
        {
            if (next < steps.size())
                steps[next++]();
        }
        std::vector<std::function<void()>> steps;
        size_t next = 0;
    } player;
    player.steps = std::move (script);
    player.steps.push_back ([&chooser] { chooser.getCancelButton().triggerClick(); });
    player.startTimer (50);

    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (&chooser);
    options.dialogTitle = title;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    const int result = options.runModal();
    player.stopTimer();
    return result;
}
