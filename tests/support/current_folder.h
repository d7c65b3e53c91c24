// Makes a folder the process's current folder for as long as the object lives, then returns to
// the one before (for code that reads files relative to the current folder).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace test_support
