#pragma once

// Whether a line on standard error reaches a person: started from a terminal it is on the
// screen, and a program reading it through a pipe passes it on; started from a desktop menu it
// goes to a log that nobody watches, and a box has to say it instead.
namespace erroroutput
{
bool isWatched();
} // namespace erroroutput
