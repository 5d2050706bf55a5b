#pragma once

#include <juce_core/juce_core.h>

// What kind of thing a path names. JUCE's existsAsFile() is true for anything that is not a
// folder: a FIFO, whose read blocks until a writer comes, or a device that never ends.
namespace filekinds
{
// True for a regular file, links followed.
bool isRegularFile (const juce::File&);
} // namespace filekinds
