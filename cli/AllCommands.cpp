#include "CliCommands.h"

namespace cli
{
void registerCommands()
{
}
} // namespace cli
