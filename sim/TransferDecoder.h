#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace sim
{
struct ReceivedMessage
{
    juce::MidiMessage message;
    double arrivalMs; // juce::Time::getMillisecondCounterHiRes() when it arrived
};

// Follows the framing of mapping transfers as the keyboard receives them, message by message:
// header, marker, 142 data notes, marker, end. No threads, no output: the unit reports.
class TransferDecoder
{
public:
    struct Transfer
    {
        std::vector<ReceivedMessage> messages; // all of them, header to end
        std::vector<juce::uint8> header;       // the header's 9 bytes
        std::vector<juce::uint8> image;        // the 142 decoded bytes
    };

    struct Outcome
    {
        enum Kind { nothing, complete, bad };
        Kind kind = nothing;
        juce::String reason; // why a transfer was refused
    };

    Outcome receive (const juce::MidiMessage&, double arrivalMs);

    // The last transfer that arrived complete and well framed.
    const Transfer& getLastTransfer() const { return last; }

    static bool isHeader (const juce::MidiMessage&);
    static bool isMarker (const juce::MidiMessage&);
    static bool isEnd (const juce::MidiMessage&);
    static bool isData (const juce::MidiMessage&);
    // The message's bytes as upper-case hex pairs separated by blanks.
    static juce::String bytesOf (const juce::MidiMessage&);

    static constexpr int numDataMessages = 142;

private:
    enum class State { idle, afterHeader, data, afterData, afterMarker, skipping };

    Outcome refuse (const juce::String& reason);
    // The marker that follows the header and the data: kept, or the transfer is refused.
    Outcome takeMarker (const juce::MidiMessage&, double arrivalMs, const juce::String& after, State next);

    State state = State::idle;
    Transfer current, last;
};
} // namespace sim
