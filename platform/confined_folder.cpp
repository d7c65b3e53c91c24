// The moves of ConfinedFile and ConfinedFolder and the folder's end, the same on both systems; the
// system's calls are in posix/ and win32/, each with the ends of its States.
#include "platform/confined_folder.h"

#include <utility>

namespace platform {

ConfinedFile::ConfinedFile() = default;
ConfinedFile::ConfinedFile(std::unique_ptr<State> state) : state_(state.release()) {}
ConfinedFile::ConfinedFile(ConfinedFile&& other) noexcept = default;

// The file this one held is ended first (removed unless it was committed).
ConfinedFile& ConfinedFile::operator=(ConfinedFile&& other) noexcept {
  if (this != &other) {
    ConfinedFile discarded(std::move(*this));
    state_ = std::move(other.state_);
  }
  return *this;
}

ConfinedFolder::ConfinedFolder() = default;
ConfinedFolder::ConfinedFolder(ConfinedFolder&& other) noexcept = default;
ConfinedFolder& ConfinedFolder::operator=(ConfinedFolder&& other) noexcept = default;
ConfinedFolder::~ConfinedFolder() = default;

}  // namespace platform
