#include "qavlo_MessageLoop.h"

#include "MessageLoop.h"

namespace qavlo
{
void pumpMessageLoop (int ms)
{
    messageloop::pump (ms);
}
} // namespace qavlo
