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
    const auto identifier = midiports::findOutput (*ports, outputDevice);
    if (identifier.isEmpty())
        return juce::Result::fail (outputDevice + ": device does not exist");

    // Opened by its identifier, so that ports coming and going meanwhile cannot put another
    // device in its place; one renamed meanwhile is not the device chosen either.
    auto out = ports->openOutput (identifier);
    if (out == nullptr || out->getName() != outputDevice)
        return juce::Result::fail (outputDevice + ": could not open device");

    // A unit pulled out stops the transfer at once: what would follow goes nowhere.
    midiports::PortWatch port (ports, identifier, midiports::PortWatch::Kind::output);
    const auto disconnected = [this] { return juce::Result::fail (outputDevice + ": device was disconnected during the transfer"); };

    qavlo::PairPacer pacer;
    out->sendMessageNow (Messages::makeStart (foldProductId (productId), mode));
    out->sendMessageNow (qavlo::midiExtra());
    pacer.holdAfterMessage (2.0);

    juce::MidiBuffer buffer;
    for (auto byte : Messages::imageBytes())
    {
        if (port.isGone())
            return disconnected();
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
    if (port.isGone() || out->getName() != outputDevice || midiports::findOutput (*ports, outputDevice) != identifier)
        return disconnected();
    return juce::Result::ok();
}

void Vantry::Impl::sendMidiBuffer (midiports::Output& out, const juce::MidiBuffer& buffer)
{
    out.sendBlockOfMessagesNow (buffer);
}
