// Folder listings on Windows: FindFirstFileW over the folder, with the folder itself held open
// (no delete sharing) so it keeps naming the same folder; entries are acted on by their full path
// below it, each opened as itself (never through a link) and confirmed to name itself.
#include "platform/folder_listing.h"

#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/win32/own_name.h"
#include "platform/win32/windows_api.h"
// (after windows.h, which it needs)
#include <winternl.h>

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
  std::wstring PathOf(const std::string& exactName) const;
  // Opens the folder for listing; nullptr when it cannot be opened or read. `asItself`: the
  // folder is the last name of the path itself, never a link (nor a link's target reached under
  // the link's name), as for the folders below a listed one.
  static std::unique_ptr<State> Open(std::wstring folder, bool asItself);
  // Lists the folder open as `handle`; nullptr when it cannot be read.
  static std::unique_ptr<State> List(win32::UniqueHandle handle, std::wstring folder);
};

namespace {

// An exact name (UTF-8) as the system's UTF-16 name.
std::wstring NativeName(const std::string& exactName) {
  const std::u16string wide = Utf8ToWide(exactName);
  return std::wstring(wide.begin(), wide.end());
}

std::string ExactNameOf(const wchar_t* name) {
  const std::wstring_view view(name);
  return WideToUtf8(std::u16string(view.begin(), view.end()));
}

bool IsDotOrDotDot(const std::string& exactName) {
  return exactName == "." || exactName == "..";
}

constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES;
// Others may read and write in the folder, but not rename or delete it while it is listed.
constexpr DWORD kFolderSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

std::unique_ptr<FolderListing::State> FolderListing::State::Open(std::wstring folder,
                                                                 bool asItself) {
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) {
    folder.pop_back();
  }
  win32::UniqueHandle handle(::CreateFileW(
      folder.c_str(), kFolderAccess, kFolderSharing, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (asItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
  if (!handle.IsValid()) {
    return nullptr;
  }
  if (asItself) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        !win32::NamesItself(handle.Get(), folder)) {
      ::SetLastError(ERROR_DIRECTORY);
      return nullptr;
    }
  }
  return List(std::move(handle), std::move(folder));
}

std::unique_ptr<FolderListing::State> FolderListing::State::List(win32::UniqueHandle handle,
                                                                 std::wstring folder) {
  auto state = std::make_unique<State>();
  state->handle = std::move(handle);
  // Entries are acted on by their names below the folder as the system resolved it (links on the
  // way to the folder followed), so each entry's own name can be checked; the path is taken as it
  // is ("\\?\"), so entries deeper than 260 characters are reached too.
  if (std::wstring final = win32::FinalPath(state->handle.Get()); !final.empty()) {
    folder = win32::ExtendedPath(final);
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

// The system compares file names by the upper case of each UTF-16 unit with its file system
// table, which is what LCMapStringEx's upper case gives without linguistic rules.
std::string EntryNameKey(std::string_view exactName) {
  const std::u16string wide = Utf8ToWide(exactName);
  std::u16string upper(wide.size(), u'\0');
  const int size = static_cast<int>(wide.size());
  if (size == 0 || ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE,
                                   reinterpret_cast<const wchar_t*>(wide.data()), size,
                                   reinterpret_cast<wchar_t*>(upper.data()), size, nullptr, nullptr,
                                   0) != size) {
    return WideToUtf8(wide);
  }
  return WideToUtf8(upper);
}

std::wstring FolderListing::State::PathOf(const FolderEntry& entry) const {
  return PathOf(entry.nativeName_);
}

std::wstring FolderListing::State::PathOf(const std::string& exactName) const {
  return folder + (folder.back() == L'\\' ? L"" : L"\\") + NativeName(exactName);
}

void FolderListing::StateEnd::operator()(State* state) const {
  delete state;
}

FolderListing FolderListing::Open(const std::string& folder) {
  if (folder.empty()) {
    return {};
  }
  return FolderListing(State::Open(win32::Wide(folder), false));
}

bool FolderListing::IsOpen() const {
  return state_ != nullptr;
}

// The same folder through a second handle to it, whatever its path is now.
FolderListing FolderListing::Reopen() const {
  HANDLE again = nullptr;
  if (!state_ ||
      !::DuplicateHandle(::GetCurrentProcess(), state_->handle.Get(), ::GetCurrentProcess(), &again,
                         0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return {};
  }
  return FolderListing(State::List(win32::UniqueHandle(again), state_->folder));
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
  entry.nativeName_ = ExactNameOf(found.cFileName);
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
      IsDotOrDotDot(entry.nativeName_)) {
    return {};
  }
  // Opened as itself: a folder swapped for a link since it was listed is not opened.
  return FolderListing(State::Open(state_->PathOf(entry), true));
}

bool FolderListing::DeleteFile(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || entry.IsFolder()) {
    return false;
  }
  // A file, or a link to a file itself; never a folder, never what a link leads to.
  return win32::DeleteOwnName(state_->PathOf(entry), win32::EntryKind::kFile);
}

bool FolderListing::RemoveFile(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || entry.IsFolder()) {
    return false;
  }
  return win32::DeleteOwnName(state_->PathOf(entry), win32::EntryKind::kFile,
                              win32::ReadOnly::kIgnored);
}

bool FolderListing::DeleteLink(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty()) {
    return false;
  }
  return win32::DeleteOwnName(state_->PathOf(entry), win32::EntryKind::kLink,
                              win32::ReadOnly::kIgnored);
}

bool FolderListing::DeleteFolder(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || IsDotOrDotDot(entry.nativeName_)) {
    return false;
  }
  return win32::DeleteOwnName(state_->PathOf(entry), win32::EntryKind::kFolder,
                              win32::ReadOnly::kIgnored);
}

// A rename through the entry's own handle into the destination's open folder: a file, a link
// itself or a whole folder, on one volume (the system refuses to rename across volumes), and
// never over an existing name. The name is given relative to the folder's handle, which only the
// native call takes as it is (SetFileInformationByHandle makes a path of the name first, from the
// current folder).
bool FolderListing::MoveEntry(const FolderEntry& entry, const FolderListing& destination) const {
  if (!state_ || !destination.state_ || entry.nativeName_.empty() ||
      IsDotOrDotDot(entry.nativeName_)) {
    return false;
  }
  const std::wstring path = state_->PathOf(entry.nativeName_);
  const win32::UniqueHandle moved(
      ::CreateFileW(path.c_str(), DELETE | SYNCHRONIZE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!moved.IsValid()) {
    return false;
  }
  if (!win32::NamesItself(moved.Get(), path)) {
    ::SetLastError(ERROR_ACCESS_DENIED);  // the system reached something else under the name
    return false;
  }
  const std::wstring name = NativeName(entry.nativeName_);
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t);
  std::vector<std::uint64_t> buffer((bytes + 7) / 8);  // aligned for the handle it holds
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = destination.state_->handle.Get();
  rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  name.copy(rename->FileName, name.size());
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = ::NtSetInformationFile(moved.Get(), &io, rename,
                                                 static_cast<ULONG>(bytes), FileRenameInformation);
  if (status < 0) {
    ::SetLastError(::RtlNtStatusToDosError(status));
    return false;
  }
  return true;
}

FolderListing FolderListing::MakeSubfolder(const FolderEntry& like) const {
  if (!state_ || like.nativeName_.empty() || IsDotOrDotDot(like.nativeName_)) {
    return {};
  }
  const std::wstring path = state_->PathOf(like.nativeName_);
  if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return {};
  }
  // The folder that is there is taken only as itself: a file or a link of that name is not.
  return FolderListing(State::Open(path, true));
}

}  // namespace platform
