#pragma once

#include <juce_core/juce_core.h>

// The editor supports the five base keyboards only; these rules pick them out.

// True for 101 to 104 and 125.
bool isPidInRange (int pid);

// The base keyboard's model index (101 -> 0 ... 104 -> 3, 125 -> 4); 0 for every other id.
int pid_conv2_isel (int pid);

// The first usable output (in the chooser's list order) that belongs to a base keyboard;
// empty when none does.
juce::String getFirstDevnamByPidRange();
