// The runtime library's linear congruential generator, written out so that every platform gives
// the same sequence. The state belongs to the calling thread.
#pragma once

#include <cstdint>

// Sets this thread's state to `seed`.
void SeedRandom(std::uint32_t seed);

// Advances this thread's state (s = s * 214013 + 2531011 mod 2^32) and returns bits 16 to 30 of
// the new state: a value from 0 to 32767.
int NextRandom();
