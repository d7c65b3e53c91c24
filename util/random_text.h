// Random text for the temporary package file's name.
#pragma once

#include <cstdint>
#include <string>

// Reseeds this thread's generator with the current second (since 1970, low 32 bits, read from
// util/calendar_clock.h) and returns `length` characters of the alphabet a-z A-Z 0-9 followed by
// a second "0" (63 characters). Returns the empty text for a length of 0 or less.
std::string RandomText(int length);

// The same with a given seed, so the sequence can be checked.
std::string RandomText(int length, std::uint32_t seed);
