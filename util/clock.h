// The wall clock that the installation log reads: replaceable in tests, like the pause.
#pragma once

#include <chrono>
#include <functional>

// The current calendar time (through the hook, when one is set).
std::chrono::system_clock::time_point WallClock();

// Replaces the clock for the whole process; an empty function restores the system's clock. Set
// only while no other thread reads the clock.
void SetWallClockHook(std::function<std::chrono::system_clock::time_point()> hook);
