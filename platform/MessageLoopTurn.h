#pragma once

// One turn of the message loop, the part of MessageLoop.cpp that differs by platform.
namespace messageloop::turn
{
// Waits up to timeoutMs for events, then handles those ready now, each once, without nesting a
// turn of JUCE's own loop. False when nothing was ready within the time.
bool dispatchReady (int timeoutMs);
} // namespace messageloop::turn
