// This thread's linear congruential generator.
#include "util/lcg_random.h"

namespace {
// A thread that never seeds starts from 1, as the runtime library does.
thread_local std::uint32_t t_state = 1;
}  // namespace

void SeedRandom(std::uint32_t seed) {
  t_state = seed;
}

int NextRandom() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFFu);
}
