// The simulated unit's decoder of mapping transfers, fed whatever a port could deliver.
#include "FuzzMidi.h"
#include "TransferDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    sim::TransferDecoder decoder;
    double ms = 0.0;
    for (const auto& m : midiMessagesFrom (data, size))
    {
        // Times rise by 1 ms per message (1, 2, 3, ...), so the decoder sees a steady clock that
        // never goes back.
        const auto outcome = decoder.receive (m, ms += 1.0);
        if (outcome.kind == sim::TransferDecoder::Outcome::complete)
        {
            const auto& transfer = decoder.getLastTransfer();
            // A complete transfer must hold a 9-byte header and exactly numDataMessages image
            // entries; anything else aborts the run.
            if (transfer.header.size() != 9 || transfer.image.size() != sim::TransferDecoder::numDataMessages)
                std::abort();
        }
        if (outcome.kind == sim::TransferDecoder::Outcome::bad && outcome.reason.isEmpty())
            std::abort();
    }
    return 0;
}
