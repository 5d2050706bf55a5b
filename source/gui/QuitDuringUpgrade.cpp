#include "QuitDuringUpgrade.h"

#include "DialogOwner.h"
#include "qavlo_UpgradeActivity.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
const juce::String boxTitle ("Tessel Velmo");

const juce::String erasedQuestion (
    "The keyboard has been erased for its upgrade and has no firmware yet. Quit anyway?\n\n"
    "To flash it later, connect only this keyboard, open Firmware Upgrade, press T and walk the steps "
    "from Connect. Or run\n\n"
    "    velmo upgrade FIRMWARE.bin --pid N\n\n"
    "where N is the model's number (a Tessel 4 is 102).");

// The box on screen, if any, and which of the two it is. Message thread only.
juce::Component::SafePointer<juce::AlertWindow> shownBox;
bool shownIsRefusal = false;
// True while a box is being made and shown. Windows can ask again meanwhile: a log-off asks
// each of the program's windows in turn, and the next question arrives while the first one's
// box is still being put on the screen. That asking gets the box being made, not a second one.
bool opening = false;

// A box centred over the window that asked and kept above that window, not above whatever
// box happens to be innermost; it runs modally but waits for nobody, and deletes itself once
// dismissed. onAnswer gets 1 for the first button, 0 for the second or a dismissed box.
juce::AlertWindow* openBox (juce::Component* askingWindow, juce::MessageBoxIconType icon, const juce::String& message,
                            const juce::StringArray& buttons, std::function<void (int)> onAnswer)
{
    auto* owner = askingWindow != nullptr && askingWindow->isShowing() ? askingWindow->getTopLevelComponent()
                                                                        : dialogowner::findOwner();
    auto& lookAndFeel = owner != nullptr ? owner->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    auto* box = lookAndFeel.createAlertWindow (boxTitle, message, buttons[0], buttons[1], {}, icon, buttons.size(), owner);
    dialogowner::keepAbove (*box, owner);
    box->enterModalState (true, onAnswer != nullptr ? juce::ModalCallbackFunction::create (std::move (onAnswer)) : nullptr, true);
    dialogowner::paintWhereItWasPut (*box);
    return box;
}

// Looks a few times a second, and only while the refusal is up: once the unit is no longer
// busy, the refusal would be untrue and goes.
void closeOnceUnitIsFree (juce::Component::SafePointer<juce::AlertWindow> box)
{
    juce::Timer::callAfterDelay (200, [box]
    {
        if (box == nullptr)
            return;
        if (qavlo::getUnitState() == qavlo::UnitState::busy)
            closeOnceUnitIsFree (box);
        else
            box->exitModalState (0);
    });
}
} // namespace

QuitDecision requestQuit (juce::Component* askingWindow, std::function<void()> quit)
{
    const auto state = qavlo::getUnitState();
    if (state == qavlo::UnitState::idle)
    {
        quit();
        return QuitDecision::quit;
    }

    const bool refuse = state == qavlo::UnitState::busy;
    if (opening)
        return refuse ? QuitDecision::refused : QuitDecision::asked;
    if (shownBox != nullptr && shownBox->isCurrentlyModal (false) && shownIsRefusal == refuse)
    {
        // One box at a time: a user who keeps asking gets the one that is up, in front.
        shownBox->toFront (true);
        return refuse ? QuitDecision::refused : QuitDecision::asked;
    }
    if (shownBox != nullptr)
        shownBox->exitModalState (0);   // the other box, which no longer says what is true

    shownIsRefusal = refuse;
    const juce::ScopedValueSetter<bool> beingOpened (opening, true);
    if (refuse)
    {
        shownBox = openBox (askingWindow, juce::MessageBoxIconType::WarningIcon, qavlo::quitRefusedMessage, { "OK" }, nullptr);
        closeOnceUnitIsFree (shownBox);
        return QuitDecision::refused;
    }

    juce::Component::SafePointer<juce::Component> asking (askingWindow);
    shownBox = openBox (askingWindow, juce::MessageBoxIconType::QuestionIcon, erasedQuestion, { "Quit", "Stay" },
                        [asking, quit] (int answer)
                        {
                            if (answer != 1)
                                return;
                            // Should the unit have become busy meanwhile, the answer is a
                            // refusal now.
                            if (qavlo::getUnitState() == qavlo::UnitState::busy)
                                requestQuit (asking.getComponent(), quit);
                            else
                                quit();
                        });
    return QuitDecision::asked;
}
