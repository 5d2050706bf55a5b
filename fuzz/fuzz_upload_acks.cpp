// The upload's decoder of the unit's acknowledgements, fed whatever an input port could deliver.
#include "FuzzMidi.h"
#include "qavlo_MidiInputHandler.h"

namespace
{
struct NoOwner : qavlo::UploadOwner
{
    int getCurrentProductId() const override { return 101; }
    void setPartialProgress2 (int, int, int) override {}
    void setHeading (const juce::String&) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static NoOwner owner;
    static qavlo::MidiInputHandler handler (owner);
    handler.resetStatusBits();
    for (const auto& m : midiMessagesFrom (data, size))
        handler.handleIncomingMidiMessage (nullptr, m);
    handler.getStatusBits();
    return 0;
}
