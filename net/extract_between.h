// A plain marker scanner that picks single field values out of the services' answers.
#pragma once

#include <string>

// Returns the characters strictly between the first occurrence of `begin` and the first
// occurrence of `end` after it. The text ends at its first NUL. Returns the empty text when
// either marker is missing.
std::string ExtractBetween(const std::string& text, const std::string& begin,
                           const std::string& end);
