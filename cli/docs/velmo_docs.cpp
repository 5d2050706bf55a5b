// Writes velmo's manual pages and bash completion at build time (not installed):
//     velmo_docs man-velmo|man-editor|bash-completion OUTPUT
#include "CliDocs.h"

#include <iostream>

int main (int argc, char* argv[])
{
    const juce::String kind (argc > 1 ? argv[1] : "");
    juce::String text;
    if (kind == "man-velmo")
        text = clidocs::velmoManPage();
    else if (kind == "man-editor")
        text = clidocs::editorManPage();
    else if (kind == "bash-completion")
        text = clidocs::bashCompletion();

    if (text.isEmpty() || argc != 3)
    {
        std::cerr << "usage: velmo_docs man-velmo|man-editor|bash-completion OUTPUT" << std::endl;
        return 2;
    }
    // replaceWithText writes a temporary file and moves it into place: never half a file.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
    if (! output.replaceWithText (text, false, false, "\n"))
    {
        std::cerr << "velmo_docs: could not write " << output.getFullPathName() << std::endl;
        return 1;
    }
    return 0;
}
