/*
 * Forwards both waiting helpers, unchanged, to the program's own message loop in messageloop.
 */
#include "qavlo_MessageLoop.h"

#include "MessageLoop.h"

namespace qavlo
{
void pumpMessageLoop (int ms)
{
    messageloop::pump (ms);
}

bool pumpMessageLoopUntil (int ms, const std::function<bool()>& done)
{
    return messageloop::pumpUntil (ms, done);
}
} // namespace qavlo
