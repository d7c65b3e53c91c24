// The one place where the installation waits: a pause of whole milliseconds. Tests replace it so
// they never wait (and can see which pauses were made).
#pragma once

#include <functional>

// Blocks the calling thread for `milliseconds` (through the hook, when one is set).
void Pause(int milliseconds);

// Replaces the pause for the whole process; an empty function restores real sleeping.
// Set only while no other thread pauses.
void SetPauseHook(std::function<void(int milliseconds)> hook);
