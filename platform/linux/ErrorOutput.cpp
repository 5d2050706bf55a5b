/*
 * True only when standard error is a terminal or a pipe; a failed fstat gives false.
 */
#include "ErrorOutput.h"

#include <sys/stat.h>
#include <unistd.h>

namespace erroroutput
{
bool isWatched()
{
    if (::isatty (STDERR_FILENO))
        return true;
    struct stat s {};
    return ::fstat (STDERR_FILENO, &s) == 0 && S_ISFIFO (s.st_mode);
}
} // namespace erroroutput
