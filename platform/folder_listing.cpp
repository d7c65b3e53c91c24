// FolderListing's moves and end, the same on both systems; the system's calls are in posix/ and
// win32/, each with the end of its State.
#include "platform/folder_listing.h"

#include <utility>

namespace platform {

FolderListing::FolderListing() = default;
FolderListing::FolderListing(std::unique_ptr<State> state) : state_(state.release()) {}
FolderListing::FolderListing(FolderListing&& other) noexcept = default;
FolderListing& FolderListing::operator=(FolderListing&& other) noexcept = default;
FolderListing::~FolderListing() = default;

}  // namespace platform
