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
};

constexpr const char* halfWritten = "half-written";

std::mutex installLock;
Installed installed;

void removeLocked()
{
    if (installed.bus == nullptr)
        return;
    midiports::setBackend (installed.previous);
    installed.unit.reset();
    installed = {};
}
} // namespace

int productIdForModel (const juce::String& model)
{
    const auto wanted = model.trim();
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
    const auto state = modelAndState.fromLastOccurrenceOf (":", false, false).trim();
    if (hasState && ! state.equalsIgnoreCase (halfWritten))
        return juce::Result::fail ("A simulated unit can start \"" + juce::String (halfWritten) + "\", not \"" + state + "\"");

    const int pid = productIdForModel (model);
    if (pid == qavlo::Product::unknown)
        return juce::Result::fail ("Unknown model \"" + model + "\": give a product name such as \"Tessel 4\"");
    if (SimulatedUnit::normalPortName (pid).isEmpty())
        return juce::Result::fail ("Cannot simulate \"" + model + "\": no port name is recognised as this model");
    return juce::Result::ok();
}

juce::Result installSimulation (const juce::String& modelAndState, std::ostream& report)
{
    if (const auto checked = checkSimulation (modelAndState); checked.failed())
        return checked;
    const bool hasState = modelAndState.containsChar (':');
    const auto model = hasState ? modelAndState.upToLastOccurrenceOf (":", false, false) : modelAndState;
    const int pid = productIdForModel (model);

    std::lock_guard<std::mutex> l (installLock);
    removeLocked();
    installed.previous = midiports::currentBackend();
    installed.bus = std::make_shared<midiports::VirtualMidiBus>();
    auto unit = std::make_unique<UpgradableUnit> (*installed.bus, pid, report);
    if (hasState)
        unit->makeHalfWritten();
    installed.unit = std::move (unit);
    midiports::setBackend (installed.bus);
    return juce::Result::ok();
}

SimulatedUnit* installedUnit()
{
    std::lock_guard<std::mutex> l (installLock);
    return installed.unit.get();
}

void removeSimulation()
{
    std::lock_guard<std::mutex> l (installLock);
    removeLocked();
}
} // namespace sim
