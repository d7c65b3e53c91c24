// The stand-in shell has no views to update: it records the change notifications it is given, so
// tests can see which were made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix {

struct ShellChangeNotice {
  std::uint32_t events = 0;
  std::uint32_t flags = 0;  // as delivered, path type flag included
  std::string path;
};

// The notifications made by this process, oldest first (the most recent 256).
std::vector<ShellChangeNotice> RecordedShellChanges();

// Forgets the recorded notifications.
void ClearRecordedShellChanges();

}  // namespace platform::posix
