// Whole-file reads and writes for tests.
#include "tests/support/file_bytes.h"

#include <fstream>
#include <iterator>

namespace test_support {

// Moves whole files between disk and memory in binary mode, so no newline translation alters the
// bytes, and reports failure through the return value.
bool WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still shows in the returned state.
  out.close();
  return static_cast<bool>(out);
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    bytes.clear();
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace test_support
