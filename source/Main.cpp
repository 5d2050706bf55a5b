#include "EditorCommandLine.h"
#include "MainApp.h"
#include "Utf8Text.h"

#include <iostream>
#include <string>
#include <vector>

JUCE_CREATE_APPLICATION_DEFINE (MainApp)

// JUCE turns the arguments into Strings on the assumption that they are UTF-8, and overruns its
// buffers where they are not; they can be any bytes. So they are repaired before JUCE sees them.
int main (int argc, char* argv[])
{
    std::vector<std::string> repaired;
    for (int i = 1; i < argc; ++i)
        repaired.push_back (utf8text::toString (argv[i]).toStdString());

    // The help text needs no display, and no window may open for it.
    juce::StringArray given;
    for (auto& argument : repaired)
        given.add (juce::String::fromUTF8 (argument.c_str()));
    if (editorcli::asksForHelp (given))
    {
        std::cout << editorcli::helpText() << std::flush;
        return 0;
    }

    std::vector<const char*> arguments { argv[0] };
    for (auto& argument : repaired)
        arguments.push_back (argument.c_str());
    arguments.push_back (nullptr);

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, arguments.data());
}
