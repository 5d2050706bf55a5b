/*
 * Installs one simulated unit as the MIDI backend. The input is a model name, optionally followed
 * by ":" and a start state. It is checked, an UpgradableUnit is built on a fresh VirtualMidiBus,
 * and that bus replaces the current backend. One global Installed record under installLock holds
 * the previous backend, the bus, the unit and the delayed plug actions. Installing again first
 * removes what was there and restores the backend it had replaced.
 */
#include "Simulation.h"
#include "UpgradableUnit.h"
#include "qavlo_Product.h"

namespace sim
{
namespace
{
struct Installed
{
    std::shared_ptr<midiports::Backend> previous;
    std::shared_ptr<midiports::VirtualMidiBus> bus;
    std::unique_ptr<SimulatedUnit> unit; // goes before the bus it sits on
    std::unique_ptr<DelayedActions> later; // goes before the unit it plugs in or out
};

constexpr const char* halfWritten = "half-written";
constexpr const char* pluggedAfter = "plugged-after=";
constexpr const char* unpluggedAfter = "unplugged-after=";
// 24 hours in milliseconds is 86,400,000, which is eight digits and so passes the length check
// below.
constexpr int longestDelayMs = 24 * 3600 * 1000;

// What follows the model's name after a colon.
struct StartState
{
    enum Kind { normal, halfWritten, pluggedAfter, unpluggedAfter } kind = normal;
    int ms = 0;
    juce::String error;
};

StartState parseState (const juce::String& modelAndState)
{
    StartState s;
    if (! modelAndState.containsChar (':'))
        return s;
    // The state starts after the last colon. For example, "Tessel 4:plugged-after=500" gives the
    // state "plugged-after=500", the kind pluggedAfter and 500 ms.
    const auto state = modelAndState.fromLastOccurrenceOf (":", false, false).trim();
    if (state.equalsIgnoreCase (halfWritten))
    {
        s.kind = StartState::halfWritten;
        return s;
    }
    for (auto [prefix, kind] : { std::pair { pluggedAfter, StartState::pluggedAfter },
                                 std::pair { unpluggedAfter, StartState::unpluggedAfter } })
    {
        if (! state.startsWithIgnoreCase (prefix))
            continue;
        const auto ms = state.substring (juce::String (prefix).length()).trim();
        // Even with an error, kind and ms are still filled in; callers look at error first.
        if (ms.isEmpty() || ms.length() > 8 || ! ms.containsOnly ("0123456789") || ms.getIntValue() > longestDelayMs)
            s.error = "\"" + state + "\": give the milliseconds as a whole number from 0 to " + juce::String (longestDelayMs);
        s.kind = kind;
        s.ms = ms.getIntValue();
        return s;
    }
    s.error = "A simulated unit can start \"" + juce::String (halfWritten) + "\", \"" + pluggedAfter + "MS\" or \""
            + unpluggedAfter + "MS\", not \"" + state + "\"";
    return s;
}

std::mutex installLock;
Installed installed;

void removeLocked()
{
    if (installed.bus == nullptr)
        return;
    // The previous backend is restored first. The delayed actions go next, because they hold a raw
    // pointer to the unit. Then the unit goes, and only then the bus it sits on.
    midiports::setBackend (installed.previous);
    installed.later.reset();
    installed.unit.reset();
    // Assigning an empty record releases the bus and the previous backend, so the next install
    // starts from nothing.
    installed = {};
}
} // namespace

int productIdForModel (const juce::String& model)
{
    const auto wanted = model.trim();
    // Every product id below unknown is tried, and names are compared without regard to case. An
    // entry named "Unknown" is never matched.
    for (int pid = 0; pid < qavlo::Product::unknown; ++pid)
    {
        const auto name = qavlo::Product::getName ((qavlo::Product::PID) pid);
        if (name != "Unknown" && name.equalsIgnoreCase (wanted))
            return pid;
    }
    return qavlo::Product::unknown;
}

juce::Result checkSimulation (const juce::String& modelAndState)
{
    const bool hasState = modelAndState.containsChar (':');
    const auto model = hasState ? modelAndState.upToLastOccurrenceOf (":", false, false) : modelAndState;
    if (const auto state = parseState (modelAndState); state.error.isNotEmpty())
        return juce::Result::fail (state.error);

    const int pid = productIdForModel (model);
    if (pid == qavlo::Product::unknown)
        return juce::Result::fail ("Unknown model \"" + model + "\": give a product name such as \"Tessel 4\"");
    // A known model can still fail here, because its catalogue name must map back to the same
    // product and be one the chooser accepts.
    if (SimulatedUnit::normalPortName (pid).isEmpty())
        return juce::Result::fail ("Cannot simulate \"" + model + "\": no port name is recognised as this model");
    return juce::Result::ok();
}

juce::Result installSimulation (const juce::String& modelAndState, std::ostream& report)
{
    if (const auto checked = checkSimulation (modelAndState); checked.failed())
        return checked;
    // The model is parsed again; checkSimulation has already refused any input that would fail
    // below.
    const bool hasState = modelAndState.containsChar (':');
    const auto model = hasState ? modelAndState.upToLastOccurrenceOf (":", false, false) : modelAndState;
    const int pid = productIdForModel (model);

    std::lock_guard<std::mutex> l (installLock);
    // Any earlier installation is torn down first, so its backend is restored before it is saved
    // again as previous.
    removeLocked();
    installed.previous = midiports::currentBackend();
    installed.bus = std::make_shared<midiports::VirtualMidiBus>();
    auto unit = std::make_unique<UpgradableUnit> (*installed.bus, pid, report);
    const auto state = parseState (modelAndState);
    if (state.kind == StartState::halfWritten)
        unit->makeHalfWritten();
    if (state.kind == StartState::pluggedAfter || state.kind == StartState::unpluggedAfter)
    {
        auto* u = unit.get();
        installed.later = std::make_unique<DelayedActions>();
        if (state.kind == StartState::pluggedAfter)
        {
            // For plugged-after, the unit starts without ports and is plugged in by the delay
            // thread. The captured pointer stays valid because removeLocked destroys later before
            // the unit.
            unit->unplug();
            installed.later->after (state.ms, [u] { u->plugIn(); });
        }
        else
            installed.later->after (state.ms, [u] { u->unplug(); });
    }
    installed.unit = std::move (unit);
    // The backend switch comes last, after the unit already has its start state, so the program
    // never sees a unit half set up.
    midiports::setBackend (installed.bus);
    return juce::Result::ok();
}

SimulatedUnit* installedUnit()
{
    std::lock_guard<std::mutex> l (installLock);
    // The pointer stays valid only until the next installSimulation or removeSimulation call.
    return installed.unit.get();
}

void removeSimulation()
{
    std::lock_guard<std::mutex> l (installLock);
    removeLocked();
}
} // namespace sim
