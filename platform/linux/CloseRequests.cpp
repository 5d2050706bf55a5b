#include "CloseRequests.h"

// JUCE hands WM_DELETE_WINDOW to the window whether or not another window is modal.
namespace closerequests
{
void reachWhileAnotherIsModal (juce::Component&) {}
} // namespace closerequests
