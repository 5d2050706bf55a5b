#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// Writes a file the way a save must: through any chain of links to the real file, all or
// nothing (a temporary file beside it, renamed over it), and keeping the permission bits of
// the file it replaces. Refuses (false, nothing changed) a link loop, a target that is not a
// regular file, a file nobody may write, and a write that fails.
bool replaceFile (const juce::File& file, const std::function<void (juce::OutputStream&)>& write);
