#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The main editor: the whole content of the main window, at a fixed size.
class ContentComponent : public juce::Component
{
public:
    ContentComponent();
    ~ContentComponent() override;

    static constexpr int editorWidth = 979;
    static constexpr int editorHeight = 473;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
};
