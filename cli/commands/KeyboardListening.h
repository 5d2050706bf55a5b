#pragma once

#include "CommandSupport.h"
#include "MidiPorts.h"

#include <atomic>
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

// Waits until the keyboard's output is there: the one named (portName not empty), or else the
// first keyboard the editor would choose, whose name it then gives. Says once on the status
// stream that it waits, and "velmo: <port>: connected" when the port comes. False when the time
// limit or Ctrl+C came first.
bool waitForKeyboardOutput (juce::String& portName, const ListeningLimits&, std::ostream& status);

// Listens on a keyboard's input port and hands each message, with the milliseconds since the
// listening began, to the command's thread: nothing of the command runs on the MIDI thread.
// It follows the keyboard: when the port goes, it says "velmo: <port>: disconnected" on the
// status stream; when a port of the same identifier or name comes (back), it opens that one
// and says "velmo: <port>: connected". A keyboard not there at the start is waited for.
class KeyboardListening final : private juce::MidiInputCallback, private midiports::DeviceListListener
{
public:
    struct Heard
    {
        juce::MidiMessage message;
        double ms;
    };

    // The outcome of listen(): why it stopped.
    enum class End { done, limitReached, interrupted };

    // An empty name takes the first keyboard that the editor would choose, once there is one.
    KeyboardListening (const juce::String& portName, std::ostream& status);
    ~KeyboardListening() override;

    // The port listened to (or waited for); empty while no keyboard has come.
    juce::String getPortName() const { return portName; }
    // Whether the port was open at any time.
    bool wasConnected() const { return everConnected; }

    // Calls take for each message until it returns true (done), the limits are reached or
    // Ctrl+C is pressed. The count limit counts the messages taken. With `finished`, listening
    // also ends (done) once it says that nothing more will come and the messages already heard
    // have been taken.
    End listen (const ListeningLimits&, const std::function<bool (const Heard&)>& take,
                const std::function<bool()>& finished = {});

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override;
    void deviceListChanged() override;
    // On the command's thread: closes a port that went, opens the keyboard's when it is there.
    void follow (bool sayConnected);

    const std::shared_ptr<midiports::Backend> ports;
    std::ostream& status;
    juce::String portName, identifier;
    bool everConnected = false;
    std::atomic<bool> listChanged { false };
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<Heard> queue;
    double startMs = 0;
    std::unique_ptr<midiports::Input> input;
    midiports::ScopedDeviceListListener listening; // last: it stops first
};
} // namespace cli
