// Deletions at the next start on the stand-in machine: recorded where Windows records them, in
// the session manager's PendingFileRenameOperations value (pairs of an NT path and an empty
// target), so tests read what a Windows machine would do at its next start.
#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "platform/registry.h"

namespace platform {
namespace {

constexpr char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr char kPending[] = "PendingFileRenameOperations";
constexpr std::size_t kMaxPending = 16 * 1024 * 1024;

}  // namespace

bool DeleteAtRestart(const std::string& path) {
  if (path.empty() || !PathExists(path)) {
    return false;
  }
  RegistryKey key;
  if (RegistryKey::Create(RegistryRoot::kLocalMachine, kSessionManager, key) != kRegOk) {
    return false;
  }
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  if (key.QueryValueA(kPending, type, data, kMaxPending) != kRegOk || type != kRegMultiSz) {
    data.clear();
  }
  // A list ends with an empty string: its last NUL goes, the new pair and the end follow.
  if (!data.empty() && data.back() == 0) {
    data.pop_back();
  }
  const std::string pair = "\\??\\" + path + std::string(1, '\0') + std::string(1, '\0');
  data.insert(data.end(), pair.begin(), pair.end());
  data.push_back(0);
  return key.SetValueA(kPending, kRegMultiSz, data.data(), data.size()) == kRegOk;
}

}  // namespace platform
