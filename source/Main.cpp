#include "EditorCommandLine.h"
#include "MainApp.h"
#include "StartRefusal.h"
#include "Utf8Text.h"
#include "MessageLoop.h"

#include <iostream>
#include <string>
#include <vector>

JUCE_CREATE_APPLICATION_DEFINE (MainApp)

namespace juce
{
// Where JUCE keeps the arguments it hands the application (see runApplication).
extern const char* const* juce_argv;
extern int juce_argc;
} // namespace juce

namespace
{
// JUCE's own start of an application, with our loop as the outermost one: a box that waits
// for an answer, opened by a click, then runs JUCE's loop inside ours rather than inside
// JUCE's, which it could corrupt.
int runApplication (int argc, const char* const* argv)
{
    juce::juce_argc = argc;
    juce::juce_argv = argv;
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;

    juce::ScopedJuceInitialiser_GUI library;
    const std::unique_ptr<juce::JUCEApplicationBase> app (juce::JUCEApplicationBase::createInstance());
    if (app == nullptr)
        return 1;
    if (app->initialiseApp())
        messageloop::run();
    return app->shutdownApp();
}
} // namespace

// JUCE turns the arguments into Strings on the assumption that they are UTF-8, and overruns its
// buffers where they are not; they can be any bytes. So they are repaired before JUCE sees them.
int main (int argc, char* argv[])
{
    std::vector<std::string> repaired;
    for (int i = 1; i < argc; ++i)
        repaired.push_back (utf8text::toString (argv[i]).toStdString());

    // The help text needs no display, and no window may open for it. A command line the editor
    // cannot follow ends here too, before a running editor is handed it.
    juce::StringArray given;
    for (auto& argument : repaired)
        given.add (juce::String::fromUTF8 (argument.c_str()));
    const auto start = editorcli::parse (given);
    if (start.help || start.version)
    {
        std::cout << (start.help ? editorcli::helpText() : editorcli::versionText() + "\n") << std::flush;
        return 0;
    }
    if (const auto problem = startrefusal::problemWith (start); problem.isNotEmpty())
        return startrefusal::refuse (problem);

    std::vector<const char*> arguments { argv[0] };
    for (auto& argument : repaired)
        arguments.push_back (argument.c_str());
    arguments.push_back (nullptr);

    return runApplication ((int) arguments.size() - 1, arguments.data());
}
