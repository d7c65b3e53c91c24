// Folder listings on Windows: FindFirstFileW over the folder, with the folder itself held open
// (no delete sharing) so it keeps naming the same folder; entries are acted on by their full path
// below it.
#include "platform/folder_listing.h"

#include <utility>

#include "platform/win32/own_name.h"
#include "platform/win32/windows_api.h"

namespace platform {

struct FolderListing::State {
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (find != INVALID_HANDLE_VALUE) {
      ::FindClose(find);
    }
  }
  std::wstring folder;  // without a trailing backslash
  win32::UniqueHandle handle;
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW first{};
  bool firstPending = false;

  std::wstring PathOf(const FolderEntry& entry) const;
  // Opens the folder for listing; nullptr when it cannot be opened or read.
  static std::unique_ptr<State> Open(std::wstring folder);
};

namespace {

std::wstring NativeName(const std::string& nativeName) {
  // The native name is kept as UTF-16 bytes, so names the ANSI code page lacks still work.
  return std::wstring(reinterpret_cast<const wchar_t*>(nativeName.data()),
                      nativeName.size() / sizeof(wchar_t));
}

std::string StoredName(const wchar_t* name) {
  const std::wstring_view view(name);
  return std::string(reinterpret_cast<const char*>(view.data()), view.size() * sizeof(wchar_t));
}

bool IsDotOrDotDot(const std::wstring& name) {
  return name == L"." || name == L"..";
}

}  // namespace

std::unique_ptr<FolderListing::State> FolderListing::State::Open(std::wstring folder) {
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) {
    folder.pop_back();
  }
  auto state = std::make_unique<State>();
  state->handle.Reset(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!state->handle.IsValid()) {
    return nullptr;
  }
  // Entries are acted on by their names below the folder as the system resolved it (links on the
  // way to the folder followed), so each entry's own name can be checked.
  if (std::wstring final = win32::FinalPath(state->handle.Get()); !final.empty()) {
    folder = std::move(final);
  }
  const std::wstring pattern = folder + (folder.empty() || folder.back() == L'\\' ? L"*" : L"\\*");
  state->find = ::FindFirstFileW(pattern.c_str(), &state->first);
  if (state->find == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  state->folder = std::move(folder);
  state->firstPending = true;
  return state;
}

std::wstring FolderListing::State::PathOf(const FolderEntry& entry) const {
  const std::wstring name = NativeName(entry.nativeName_);
  return folder + (folder.back() == L'\\' ? L"" : L"\\") + name;
}

FolderListing::FolderListing() = default;
FolderListing::FolderListing(std::unique_ptr<State> state) : state_(std::move(state)) {}
FolderListing::FolderListing(FolderListing&& other) noexcept = default;
FolderListing& FolderListing::operator=(FolderListing&& other) noexcept = default;
FolderListing::~FolderListing() = default;

FolderListing FolderListing::Open(const std::string& folder) {
  if (folder.empty()) {
    return {};
  }
  return FolderListing(State::Open(win32::Wide(folder)));
}

bool FolderListing::IsOpen() const {
  return state_ != nullptr;
}

bool FolderListing::Next(FolderEntry& entry) {
  if (!state_) {
    return false;
  }
  WIN32_FIND_DATAW found{};
  if (state_->firstPending) {
    found = state_->first;
    state_->firstPending = false;
  } else if (!::FindNextFileW(state_->find, &found)) {
    return false;
  }
  entry.nativeName_ = StoredName(found.cFileName);
  entry.name_ = win32::Ansi(found.cFileName);
  entry.attributes_ = found.dwFileAttributes;
  return true;
}

// The listing carries every attribute bit on this system.
std::uint32_t FolderListing::Attributes(const FolderEntry& entry) const {
  return entry.attributes_;
}

bool FolderListing::HasAnyAttribute(const FolderEntry& entry, std::uint32_t mask) const {
  return (entry.attributes_ & mask) != 0;
}

FolderListing FolderListing::OpenSubfolder(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || entry.IsLink() || !entry.IsFolder() ||
      IsDotOrDotDot(NativeName(entry.nativeName_))) {
    return {};
  }
  const std::wstring path = state_->PathOf(entry);
  // Looked at again: a folder swapped for a link since it was listed is not opened.
  const DWORD now = ::GetFileAttributesW(path.c_str());
  if (now == INVALID_FILE_ATTRIBUTES || (now & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      (now & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return {};
  }
  return FolderListing(State::Open(path));
}

bool FolderListing::DeleteFile(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || entry.IsFolder()) {
    return false;
  }
  // A file, or a link to a file itself; never a folder, never what a link leads to.
  return win32::DeleteOwnName(state_->PathOf(entry), win32::EntryKind::kFile);
}

bool FolderListing::DeleteLink(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty()) {
    return false;
  }
  return win32::DeleteOwnName(state_->PathOf(entry), win32::EntryKind::kLink);
}

}  // namespace platform
