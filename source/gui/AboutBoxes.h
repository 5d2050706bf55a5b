#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The About boxes that are open. They are not modal: the editor stays usable while one is
// open, and each open() shows one more. A box is deleted soon after it is closed (its close
// button or Escape); those still open are deleted with their owner, the editor, at quit.
class AboutBoxes
{
public:
    AboutBoxes();
    ~AboutBoxes();

    void open();
    int getNumOpen() const { return boxes.size(); }

private:
    class Box;
    void closed (Box&);

    juce::OwnedArray<Box> boxes;

    JUCE_DECLARE_NON_COPYABLE (AboutBoxes)
};
