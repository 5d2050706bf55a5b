#include "qavlo_MessageLoop.h"

#include <juce_events/juce_events.h>

namespace qavlo
{
void pumpMessageLoop (int ms)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
        mm->runDispatchLoopUntil (ms);
    else
        juce::Thread::sleep (ms);
}
} // namespace qavlo
