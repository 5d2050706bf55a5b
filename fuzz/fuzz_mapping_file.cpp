// The mapping-file loader fed arbitrary bytes. What loads must save, load back as the same map,
// and go out as a well-framed transfer that a capturing unit decodes.
#include "StoreSnapshot.h"
#include "TransferDecoder.h"
#include "VantryImpl.h"
#include "VirtualMidiBus.h"
#include "qavlo_Pacing.h"

#include <cstdlib>
#include <utility>

namespace
{
// A clock on which every pause has passed at once: the transfer's pacing is not what is fuzzed.
struct NoWaiting : qavlo::PacingClock
{
    double now = 0.0;
    double nowMs() override { return now; }
    void waitUntilMs (double deadline) override { now = juce::jmax (now, deadline); }
};

struct Capture : midiports::VirtualMidiBus::Device
{
    sim::TransferDecoder decoder;
    int complete = 0, bad = 0;
    void receivedFromHost (int, const juce::MidiMessage& m) override
    {
        const auto outcome = decoder.receive (m, 0.0);
        complete += outcome.kind == sim::TransferDecoder::Outcome::complete;
        bad += outcome.kind == sim::TransferDecoder::Outcome::bad;
    }
};

struct Fixture
{
    juce::File dir = juce::File ("/dev/shm").isDirectory()
                         ? juce::File ("/dev/shm").getNonexistentChildFile ("velmo-fuzz", {})
                         : juce::File::createTempFile ("velmo-fuzz");
    juce::File input = dir.getChildFile ("input.velmo"), saved = dir.getChildFile ("saved.velmo");
    std::shared_ptr<midiports::VirtualMidiBus> bus = std::make_shared<midiports::VirtualMidiBus>();
    Capture capture;
    NoWaiting clock;
    qavlo::ScopedPacingClock noWaiting { clock };

    Fixture()
    {
        dir.createDirectory();
        bus->addPortPair ("Capture", &capture);
        midiports::setBackend (bus);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static Fixture f;
    auto& store = *Vantry::getInstance();
    // Gone before JUCE's leak counters, which came with the store, check what is left at exit.
    static const int discardedAtExit = std::atexit ([] { Vantry::discardInstance(); });
    juce::ignoreUnused (discardedAtExit);
    // Rebuilding the eight factory maps costs more than the rest of a run, and a file that fails
    // to load leaves the store as it was: rebuild only after a load that went through.
    static bool storeChanged = true;
    if (std::exchange (storeChanged, false))
        resetStoreToStartState();

    if (! f.input.replaceWithData (data, size))
        std::abort();
    if (store.openFile (f.input).failed())
        return 0;
    storeChanged = true;

    const auto loaded = store.getCurrentMap().getState().toXmlString();
    if (store.saveCurrentMapping (f.saved).failed() || store.openFile (f.saved).failed()
        || store.getCurrentMap().getState().toXmlString() != loaded)
        std::abort();

    store.setCurrentOutputDevice ("Capture");
    const int before = f.capture.complete;
    if (store.sendCurrentMapping().failed() || f.capture.complete != before + 1 || f.capture.bad != 0)
        std::abort();
    return 0;
}
