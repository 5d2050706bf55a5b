#include "SessionEndBlock.h"

// The X session has no notice for a log-off held up; the editor's refusal of the quit that the
// session manager asks for is all there is.
namespace sessionendblock
{
void begin (const char*) {}
void end() {}
} // namespace sessionendblock
