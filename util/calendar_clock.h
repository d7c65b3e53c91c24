// The calendar clock in whole seconds, which seeds the random text. Tests replace it, so that the
// seeding by the current second can be seen (see util/pause.h for the same idea with waits).
#pragma once

#include <cstdint>
#include <functional>

// Seconds since 1970-01-01 00:00 UTC (through the hook, when one is set).
std::int64_t CalendarSeconds();

// Replaces the clock for the whole process; an empty function restores the system's clock.
// Set only while no other thread reads the clock.
void SetCalendarClockHook(std::function<std::int64_t()> hook);
