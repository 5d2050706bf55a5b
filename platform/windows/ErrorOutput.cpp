#include "ErrorOutput.h"

#include "WindowsHeaders.h"

namespace erroroutput
{
bool isWatched()
{
    // A console shows it; a pipe leads to a program that reads it. A program started from the
    // Start menu has no standard error at all.
    const auto handle = GetStdHandle (STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    const auto type = GetFileType (handle);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}
} // namespace erroroutput
