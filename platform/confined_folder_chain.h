// The open folders of a confined folder's last request, the same on every system: each folder is
// opened from the one above it, and archives list their entries folder by folder, so most
// requests reuse the folders of the one before.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// `OpenFolder` is the system's open folder; deeper folders stay open for later requests.
template <typename OpenFolder>
class ConfinedFolderChain {
 public:
  using SharedFolder = std::shared_ptr<OpenFolder>;

  explicit ConfinedFolderChain(SharedFolder base) : base_(std::move(base)) {}

  // The folder made of the first `count` names, opened (and created where missing) with
  // `openChild(parent, name)`, which gives the open folder or nullptr. nullptr when a folder on
  // the way cannot be opened.
  template <typename OpenChild>
  SharedFolder Folder(const std::vector<std::string>& names, std::size_t count,
                      OpenChild&& openChild) {
    std::size_t kept = 0;
    while (kept < count && kept < openNames_.size() && openNames_[kept] == names[kept]) {
      ++kept;
    }
    if (kept == count) {
      return count == 0 ? base_ : openFolders_[count - 1];
    }
    openNames_.resize(kept);
    openFolders_.resize(kept);
    for (std::size_t i = kept; i < count; ++i) {
      SharedFolder child = openChild(i == 0 ? *base_ : *openFolders_[i - 1], names[i]);
      if (child == nullptr) {
        return nullptr;
      }
      openNames_.push_back(names[i]);
      openFolders_.push_back(std::move(child));
    }
    return openFolders_[count - 1];
  }

 private:
  SharedFolder base_;
  std::vector<std::string> openNames_;
  std::vector<SharedFolder> openFolders_;
};

}  // namespace platform
