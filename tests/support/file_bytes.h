// Whole-file reads and writes for tests.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// Writes bytes to a file (created or truncated); false when it cannot.
bool WriteFile(const std::string& path, std::string_view bytes);

// Reads a whole file into bytes; false (and bytes empty) when it cannot.
bool ReadFile(const std::string& path, std::string& bytes);

}  // namespace test_support
