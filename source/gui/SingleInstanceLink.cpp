#include "SingleInstanceLink.h"

namespace
{
constexpr juce::uint32 magic = 0x7e55e1a1;

class Receiver final : public juce::InterprocessConnection
{
public:
    explicit Receiver (SingleInstanceLink::Handler& h) : juce::InterprocessConnection (true, magic), handler (h) {}
    ~Receiver() override { disconnect(); }
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock& message) override
    {
        if (handler)
            handler (message.toString());
    }

private:
    SingleInstanceLink::Handler& handler;
};
} // namespace

class SingleInstanceLink::Server final : public juce::InterprocessConnectionServer
{
public:
    explicit Server (Handler h) : handler (std::move (h)) {}
    ~Server() override
    {
        stop();
        connections.clear();
    }

    Handler handler;

private:
    juce::InterprocessConnection* createConnectionObject() override
    {
        // The server owns what it hands out, so connections live until the server goes.
        connections.push_back (std::make_unique<Receiver> (handler));
        return connections.back().get();
    }

    std::vector<std::unique_ptr<Receiver>> connections;
};

SingleInstanceLink::SingleInstanceLink (juce::String name) : appName (std::move (name)) {}

SingleInstanceLink::~SingleInstanceLink()
{
    if (server != nullptr)
    {
        server.reset();
        getPortFile().deleteFile();
    }
}

juce::File SingleInstanceLink::getPortFile() const
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (juce::File::createLegalFileName (appName) + ".instance-port");
}

bool SingleInstanceLink::listen (Handler handler)
{
    server = std::make_unique<Server> (std::move (handler));
    if (! server->beginWaitingForSocket (0, "127.0.0.1"))
    {
        server.reset();
        return false;
    }
    return getPortFile().replaceWithText (juce::String (server->getBoundPort()));
}

bool SingleInstanceLink::sendToRunningInstance (const juce::String& commandLine) const
{
    const int port = getPortFile().loadFileAsString().trim().getIntValue();
    if (port <= 0)
        return false;

    class Sender final : public juce::InterprocessConnection
    {
    public:
        Sender() : juce::InterprocessConnection (false, magic) {}
        ~Sender() override { disconnect(); }
        void connectionMade() override {}
        void connectionLost() override {}
        void messageReceived (const juce::MemoryBlock&) override {}
    } sender;

    if (! sender.connectToSocket ("127.0.0.1", port, 1000))
        return false;
    return sender.sendMessage (juce::MemoryBlock (commandLine.toRawUTF8(), commandLine.getNumBytesAsUTF8()));
}
