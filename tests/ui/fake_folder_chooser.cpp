// The folder browser of the tests: requests wait until the test answers them.
#include "tests/ui/fake_folder_chooser.h"

#include <utility>

#include "platform/folder_chooser.h"

namespace {
int g_requests = 0;
std::u16string g_title;
platform::FolderChoice g_waiting;
}  // namespace

namespace platform {

void ChooseFolder(const std::u16string& title, FolderChoice done) {
  ++g_requests;
  g_title = title;
  if (!g_waiting) {
    g_waiting = std::move(done);  // a second request while open only brings it forward
  }
}

}  // namespace platform

namespace fake_chooser {

int Requests() {
  return g_requests;
}
std::u16string LastTitle() {
  return g_title;
}
bool IsOpen() {
  return static_cast<bool>(g_waiting);
}
bool Answer(const std::optional<std::u16string>& folder) {
  if (!g_waiting) {
    return false;
  }
  platform::FolderChoice done = std::move(g_waiting);
  g_waiting = nullptr;
  done(folder);
  return true;
}
void Reset() {
  g_requests = 0;
  g_title.clear();
  g_waiting = nullptr;
}

}  // namespace fake_chooser
