#pragma once

#include "CommandSupport.h"
#include "MidiPorts.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace cli
{
// How long a command listens to a keyboard: --count N messages (or touches), --seconds S,
// or until Ctrl+C; nothing given means until Ctrl+C.
struct ListeningLimits
{
    int count = 0;      // 0: no limit
    double seconds = 0; // 0: no limit
};

// Reads --count and --seconds. Returns 0 to go on, or exit code 2 after saying why.
int readListeningLimits (const Options&, Streams&, ListeningLimits&);

// The input port of the keyboard: --port NAME, or the port of the first keyboard the editor
// would choose. Returns 0 to go on, or exit code 1 after saying why ("velmo: <what>: <port>: ...").
int findKeyboardInput (const Options&, Streams&, const juce::String& whatFails, juce::String& portName);

// Listens on a keyboard's input port and hands each message, with the milliseconds since the
// listening began, to the command's thread: nothing of the command runs on the MIDI thread.
class KeyboardListening final : private juce::MidiInputCallback
{
public:
    struct Heard
    {
        juce::MidiMessage message;
        double ms;
    };

    // The outcome of listen(): why it stopped.
    enum class End { done, limitReached, interrupted, portGone };

    explicit KeyboardListening (const juce::String& portName);
    ~KeyboardListening() override;
    bool isOpen() const { return input != nullptr; }

    // Calls take for each message until it returns true (done), the limits are reached, Ctrl+C
    // is pressed or the port goes away. The count limit counts the messages taken. With
    // `finished`, listening also ends (done) once it says that nothing more will come and the
    // messages already heard have been taken.
    End listen (const ListeningLimits&, const std::function<bool (const Heard&)>& take,
                const std::function<bool()>& finished = {});

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override;

    const juce::String portName;
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<Heard> queue;
    double startMs = 0;
    std::unique_ptr<midiports::Input> input;
};
} // namespace cli
