#include "EditorCommandLine.h"
#include "MainApp.h"
#include "StartRefusal.h"
#include "ProgramArguments.h"
#include "MessageLoop.h"

#include <iostream>

JUCE_CREATE_APPLICATION_DEFINE (MainApp)

namespace
{
// JUCE's own start of an application, with our loop as the outermost one: a box that waits
// for an answer, opened by a click, then runs JUCE's loop inside ours rather than inside
// JUCE's, which it could corrupt.
int runApplication()
{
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
// buffers where they are not; they can be any bytes. So they are read as text before JUCE sees them.
int main (int argc, char* argv[])
{
    const auto given = programarguments::read (argc, argv);

    // The help text needs no display, and no window may open for it. A command line the editor
    // cannot follow ends here too, before a running editor is handed it.
    const auto start = editorcli::parse (given);
    if (start.help || start.version)
    {
        std::cout << (start.help ? editorcli::helpText() : editorcli::versionText() + "\n") << std::flush;
        return 0;
    }
    if (const auto problem = startrefusal::problemWith (start); problem.isNotEmpty())
        return startrefusal::refuse (problem);

    programarguments::handToJuce (argc > 0 ? argv[0] : "", given);
    return runApplication();
}
