#include "StartRefusal.h"

#include "Dialogs.h"
#include "ErrorOutput.h"
#include "PlayScript.h"
#include "Simulation.h"
#include "Utf8Text.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace startrefusal
{
juce::String problemWith (const editorcli::StartOptions& start)
{
    if (start.error.isNotEmpty())
        return start.error;
    if (start.simulate.has_value())
        if (const auto result = sim::checkSimulation (*start.simulate); result.failed())
            return result.getErrorMessage();
    if (start.play.has_value())
        if (const auto script = sim::PlayScript::parse (*start.play); ! script.isValid())
            return script.error;
    return {};
}

int refuse (const juce::String& problem)
{
    std::cerr << "Tessel Velmo: " << problem << std::endl;
    if (! erroroutput::isWatched() && utf8text::environmentVariable ("DISPLAY").isNotEmpty())
    {
        // The box runs on the program's own loop, before the application and its window exist.
        // JUCE handles X errors (which a bare X server raises) only for an application, so it
        // is told there is one.
        if (juce::JUCEApplicationBase::createInstance == nullptr)
            juce::JUCEApplicationBase::createInstance = +[]() -> juce::JUCEApplicationBase* { return nullptr; };
        // JUCE stays up until the process ends: shutting it down unloads the X libraries it
        // opened, and what they still held would then show as leaks with nobody to own them.
        static const auto* gui = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (gui);
        dialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "Tessel Velmo", "Tessel Velmo cannot start: " + problem);
        // JUCE's timer thread still runs, and nothing of the program's needs tearing down:
        // the process ends here, before the static objects are destroyed under that thread.
        std::cerr.flush();
        std::fflush (nullptr);
        std::_Exit (2);
    }
    return 2;
}
} // namespace startrefusal
