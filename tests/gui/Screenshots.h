#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Pictures for a person to look at, written into the build folder's screenshots/ on every run.
inline juce::File screenshotFolder()
{
    return juce::File (VELMO_BINARY_DIR).getChildFile ("screenshots");
}

inline bool writeSnapshot (juce::Component& c, const juce::String& name)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds());
    const auto file = screenshotFolder().getChildFile (name);
    screenshotFolder().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
