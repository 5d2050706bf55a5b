#include "SingleInstanceLink.h"

// The hand-over between a second start and the running editor is not built for Windows yet:
// every start goes ahead as the instance, and getProblem() says so.
class SingleInstanceLink::Server
{
};

SingleInstanceLink::SingleInstanceLink (juce::String appName, const juce::File& settingsFolder)
    : identity (appName + " " + juce::String::toHexString (settingsFolder.getFullPathName().hashCode64())),
      problem ("Handing a start to the running editor is not built for Windows yet; more than one editor may run")
{
}

SingleInstanceLink::~SingleInstanceLink() = default;

juce::File SingleInstanceLink::getLockFile() const { return {}; }
juce::File SingleInstanceLink::getSocketFile() const { return {}; }
bool SingleInstanceLink::claim() { return true; }
bool SingleInstanceLink::listen (Handler) { return false; }
bool SingleInstanceLink::sendToRunningInstance (const juce::String&) const { return false; }
