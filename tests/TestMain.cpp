#include "ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Every test binary runs inside JUCE with its settings redirected to a private folder,
// so no test ever writes the real settings file.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    auto root = juce::File::createTempFile ("velmo-test-settings");
    root.createDirectory();
    setEnvironmentVariable ("VELMO_SETTINGS_ROOT", root.getFullPathName().toRawUTF8());

    // Without this, a bare X server (no window manager) kills the process with BadAtom.
    juce::JUCEApplicationBase::createInstance = +[]() -> juce::JUCEApplicationBase* { return nullptr; };
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    root.deleteRecursively();
    return result;
}
