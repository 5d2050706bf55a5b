#include "ProgramArguments.h"
#include "Utf8Text.h"

#include <string>
#include <vector>

namespace juce
{
// Where JUCE keeps the arguments it hands the application (see juce_ApplicationBase.cpp).
extern const char* const* juce_argv;
extern int juce_argc;
} // namespace juce

namespace programarguments
{
juce::StringArray read (int argc, char* argv[])
{
    juce::StringArray given;
    for (int i = 1; i < argc; ++i)
        given.add (utf8text::toString (argv[i]));
    return given;
}

juce::String shellWord (const juce::String& text)
{
    if (text.isNotEmpty() && text.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./-+=:,"))
        return text;
    return "'" + text.replace ("'", "'\\''") + "'";
}

void handToJuce (const char* programName, const juce::StringArray& given)
{
    // JUCE keeps the pointers, so the text lives as long as the program.
    static std::vector<std::string> text;
    static std::vector<const char*> pointers;
    text.assign (1, programName);
    for (auto& argument : given)
        text.push_back (argument.toStdString());
    pointers.clear();
    for (auto& argument : text)
        pointers.push_back (argument.c_str());
    pointers.push_back (nullptr);
    juce::juce_argc = (int) text.size();
    juce::juce_argv = pointers.data();
}
} // namespace programarguments
