// Sending the device image to the keyboard: header, marker, 142 data notes, marker, end.
#include "VantryImpl.h"
#include "Messages.h"
#include "MidiPorts.h"
#include "qavlo_MidiExtra.h"
#include "qavlo_Pacing.h"

juce::Result Vantry::Impl::sendCurrentMapping()
{
    const CtMode mode = CtMap (currentMap).getCtMode();
    if (outputDevice.isEmpty())
        return juce::Result::fail ("No device selected");

    // One backend for the lookup and the open, even if another is installed meanwhile.
    const auto ports = midiports::currentBackend();
    const int index = ports->getOutputNames().indexOf (outputDevice);
    if (index < 0)
        return juce::Result::fail (outputDevice + ": device does not exist");

    // A port that vanished between the lookup and the open shifts the indices: never send
    // the mapping to whatever took its place.
    auto out = ports->openOutput (index);
    if (out == nullptr || out->getName() != outputDevice)
        return juce::Result::fail (outputDevice + ": could not open device");

    qavlo::PairPacer pacer;
    out->sendMessageNow (Messages::makeStart (foldProductId (productId), mode));
    out->sendMessageNow (qavlo::midiExtra());
    pacer.holdAfterMessage (2.0);

    juce::MidiBuffer buffer;
    for (auto byte : Messages::imageBytes())
    {
        buffer.addEvent (Messages::makeData (byte), 0);
        sendMidiBuffer (*out, buffer);
        buffer.clear();
        pacer.messageSent();
    }

    out->sendMessageNow (qavlo::midiExtra());
    pacer.messageSent();
    out->sendMessageNow (Messages::makeEnd());
    pacer.messageSent();

    // Sending cannot fail, but a unit unplugged (or restarted) meanwhile did not get it all.
    if (out->getName() != outputDevice || ! ports->getOutputNames().contains (outputDevice))
        return juce::Result::fail (outputDevice + ": device was disconnected during the transfer");
    return juce::Result::ok();
}

void Vantry::Impl::sendMidiBuffer (midiports::Output& out, const juce::MidiBuffer& buffer)
{
    out.sendBlockOfMessagesNow (buffer);
}
