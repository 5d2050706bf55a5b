// How long the upload of the largest firmware image takes against a simulated unit that
// answers at once, as a ratio to the pacing floor: the protocol pauses 1 ms after every
// second message, and nothing else needs to take time when the unit answers at once.
#include "BenchSupport.h"
#include "Simulation.h"
#include "UpgradableUnit.h"
#include "qavlo_MidiInputHandler.h"
#include "qavlo_UpgradeRequests.h"
#include "qavlo_UploadPackets.h"

#include <cstdio>
#include <sstream>

namespace
{
// Upload owner for the benchmark: it reports product id 102, the id the upgrade request below
// carries, and drops every progress and heading update so that only the timings print.
struct QuietOwner : qavlo::UploadOwner
{
    int getCurrentProductId() const override { return 102; }
    void setPartialProgress2 (int, int, int) override {}
    void setHeading (const juce::String&) override {}
};
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The first argument sets the uploads per way of pausing: at least 1, and one if it is absent.
    // A second argument "now" makes pacingModes keep only the current pacing.
    const int runs = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 1;
    constexpr int imageSize = (int) qavlo::upload::maxImageSize;
    // Whole 512-byte blocks, rounded up: an image of 1000 bytes would make (1000 + 511) / 512 = 2
    // blocks.
    constexpr int blocks = (imageSize + 511) / 512;
    constexpr int messages = 3 * (qavlo::upload::packetSize + 1) + blocks * qavlo::upload::blockSize;
    // One 1 ms pause follows every second message, so half the message count in milliseconds is
    // the floor. The division is integer, so an odd count drops its last half.
    constexpr double floorMs = messages / 2;

    std::ostringstream lines;   // the unit's report lines are not the benchmark's output
    if (sim::installSimulation ("Tessel 4", lines).failed())
        return 1;
    auto* unit = dynamic_cast<sim::UpgradableUnit*> (sim::installedUnit());
    if (unit == nullptr)
        return 1;

    auto image = juce::File::createTempFile (".bin");
    juce::MemoryBlock bytes ((size_t) imageSize);
    juce::Random random (1);
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = (char) random.nextInt (256);
    image.replaceWithData (bytes.getData(), bytes.getSize());

    std::printf ("bench_upload: %d-byte image (%d blocks, %d messages) to a simulated Tessel 4 that answers at once\n",
                 imageSize, blocks, messages);
    bench::printSleepLateness();
    int failures = 0;
    for (auto& mode : bench::pacingModes (argc, argv))
    {
        std::printf ("  %s\n", mode.name);
        bench::MeteredClock clock (mode.clock);
        qavlo::ScopedPacingClock metered (clock);
        bench::Stats afterPair, afterBlock;
        for (int run = 0; run < runs; ++run)
        {
            // Before each run the unit must settle within 5 s, then take the upgrade request and
            // settle again in upgrade mode. If any of these fails, the benchmark ends at once with
            // exit code 1.
            unit->setModeSwitchDelayMs (10);
            if (! unit->waitUntilSettled (5000))
                return 1;
            auto out = midiports::openOutputNamed (midiports::backend(), unit->getPortName());
            if (out == nullptr)
                return 1;
            out->sendMessageNow (qavlo::makeFirmwareUpgradeRequest (102));
            out.reset();
            if (! unit->waitUntilSettled (5000) || ! unit->isInUpgradeMode())
                return 1;

            QuietOwner owner;
            qavlo::MidiInputHandler handler (owner);
            handler.start (sim::UpgradableUnit::upgradePortName());
            handler.openProgram (image);
            // Ready-without-core time is sampled around the send alone, to be set against this
            // run's elapsed time.
            const double readyBefore = bench::readyWithoutCoreMs();
            const double start = juce::Time::getMillisecondCounterHiRes();
            const auto result = handler.sendProgram();
            const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
            const double readyMs = bench::readyWithoutCoreMs() - readyBefore;
            handler.stop();
            unit->waitUntilSettled (5000);
            if (result.failed())
            {
                std::printf ("  run %d failed: %s\n", run + 1, result.getErrorMessage().toRawUTF8());
                ++failures;
                // A failed run is counted and skipped while the other runs and modes go on; any
                // failure makes the exit code 1.
                continue;
            }
            std::printf ("  run %d: %9.1f ms, pacing floor %.0f ms, ratio %.3f, %.2f ms per block\n", run + 1,
                         elapsed, floorMs, elapsed / floorMs, elapsed / blocks);
            bench::printReadyWithoutCore (readyMs, elapsed, floorMs);

            // The pauses follow every second message of the upload, counted from its first.
            // Those that end a command or a block also hold the wait for the unit's answer.
            const auto received = unit->getUpgradeModeMessages();
            constexpr size_t commandMessages = qavlo::upload::packetSize + 1;
            bench::Stats thisRun;
            // Gaps are taken from odd indices only, message i to i + 1, where the pauses fall:
            // with 6 messages, these are the gaps from 1 to 2 and from 3 to 4.
            for (size_t i = 1; i + 1 < received.size(); i += 2)
            {
                const size_t sent = i + 1;   // messages before the gap
                // With C = packetSize + 1, the unit answers after C and 2C messages and after each
                // full block from there: after 2C + blockSize, 2C + 2 × blockSize and so on.
                const bool answered = sent == commandMessages || sent == 2 * commandMessages
                                      || (sent > 2 * commandMessages
                                          && (sent - 2 * commandMessages) % qavlo::upload::blockSize == 0);
                const double gap = received[i + 1].getTimeStamp() - received[i].getTimeStamp();
                (answered ? afterBlock : afterPair).add (gap);
                thisRun.add (gap);
            }
            std::printf ("  without stalls        : ratio %.3f (the pauses that ran over 1.5 ms taken out)\n",
                         (elapsed - bench::stalledMs (thisRun, 1.0)) / floorMs);
            // For the current clock only, as many 1 ms waits as the floor has milliseconds, with
            // nothing sent, show what the machine allows at best.
            if (&mode.clock == &qavlo::systemPacingClock())
                bench::printSameWaitsWithNothingSent (mode.clock, (int) floorMs);
        }
        bench::printGaps ("gap after a pair", afterPair, 1.0);
        bench::printGaps ("gap after an answer", afterBlock, 1.0);
        bench::printPacingCpu (clock);
        if (&mode.clock == &qavlo::systemPacingClock())
            bench::printSpinMargin();
    }
    image.deleteFile();
    sim::removeSimulation();
    return failures == 0 ? 0 : 1;
}
