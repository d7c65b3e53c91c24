// The calendar clock, which seeds the random text and stamps the installation log. Tests replace
// it, so that the seeding by the current second and the log's names and times can be seen (see
// util/pause.h for the same idea with waits).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// Seconds since 1970-01-01 00:00 UTC (through the hook, when one is set).
std::int64_t CalendarSeconds();

// The same clock to the millisecond, for time stamps: the system's time, or the hook's second.
std::chrono::system_clock::time_point CalendarTime();

// Replaces the clock for the whole process; an empty function restores the system's clock.
// Set only while no other thread reads the clock.
void SetCalendarClockHook(std::function<std::int64_t()> hook);
