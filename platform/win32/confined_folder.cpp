// ConfinedFolder on Windows: each folder on the way is checked for a reparse point (a symbolic
// link or junction, which is removed, never followed) and then held open without delete sharing,
// so it cannot be swapped for a link while files are made below it.
#include "platform/confined_folder.h"

#include <memory>
#include <string_view>
#include <utility>

#include "platform/code_page.h"
#include "platform/confined_folder_chain.h"
#include "platform/confined_names.h"
#include "platform/win32/own_name.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

using win32::UniqueHandle;

struct OpenFolder {
  std::wstring path;
  UniqueHandle handle;
};
using SharedFolder = std::shared_ptr<OpenFolder>;

std::wstring WideName(const std::string& utf8) {
  const std::u16string wide = Utf8ToWide(utf8);
  return std::wstring(wide.begin(), wide.end());
}

bool IsReparsePoint(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Removes the link at `path` itself, never what it leads to.
bool RemoveLink(const std::wstring& path) {
  return win32::DeleteOwnName(path, win32::EntryKind::kLink, win32::ReadOnly::kIgnored);
}

// Opens the folder at `path` (creating it when missing) as itself, never through a link.
UniqueHandle OpenChildFolder(const std::wstring& path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        return {};
      }
      if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return {};
      }
      continue;
    }
    if (IsReparsePoint(attributes)) {
      if (!RemoveLink(path)) {
        return {};
      }
      continue;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return {};  // a file where a folder must go
    }
    UniqueHandle folder(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder.IsValid() || !::GetFileInformationByHandle(folder.Get(), &info)) {
      continue;  // changed since it was looked at
    }
    if (IsReparsePoint(info.dwFileAttributes) || !win32::NamesItself(folder.Get(), path)) {
      return {};  // a link the system opened through
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return folder;
    }
  }
  return {};
}

constexpr std::int64_t kUnixEpochInFileTime = 116444736000000000LL;  // 1970 in 100 ns since 1601

}  // namespace

struct ConfinedFolder::State {
  ConfinedFolderChain<OpenFolder> chain;
  std::size_t baseLength = 0;  // of the base's path, in UTF-16 units

  // False (ERROR_FILENAME_EXCED_RANGE) when the path of `names` below the base is longer than the
  // system takes, checked before any folder of it is made.
  bool Fits(const std::vector<std::string>& names) const {
    std::size_t length = baseLength;
    for (const std::string& name : names) {
      length += 1 + WideName(name).size();
    }
    if (length < win32::kMaxExtendedPath) {
      return true;
    }
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }

  // The folder made of the first `count` names, opened (and created where missing).
  SharedFolder Folder(const std::vector<std::string>& names, std::size_t count) {
    return chain.Folder(names, count, [](const OpenFolder& parent, const std::string& name) {
      auto child = std::make_shared<OpenFolder>();
      child->path = parent.path + L"\\" + WideName(name);
      child->handle = OpenChildFolder(child->path);
      return child->handle.IsValid() ? child : nullptr;
    });
  }
};

struct ConfinedFile::State {
  SharedFolder folder;  // held open, so the file's folder stays what it was
  UniqueHandle file;
  std::optional<std::int64_t> modifiedTime;
  bool readOnly = false;
};

void ConfinedFile::StateEnd::operator()(State* state) const {
  delete state;
}

// The file was opened with delete access: it is removed through its own handle, whatever its
// name leads to now.
ConfinedFile::~ConfinedFile() {
  if (state_ != nullptr && state_->file.IsValid()) {
    FILE_DISPOSITION_INFO dispose{TRUE};  // (the field's name is taken by a windows.h macro)
    ::SetFileInformationByHandle(state_->file.Get(), FileDispositionInfo, &dispose, sizeof dispose);
  }
}

bool ConfinedFile::Write(const void* data, std::size_t size) {
  if (state_ == nullptr || (data == nullptr && size > 0)) {
    return false;
  }
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(state_->file.Get(), bytes, piece, &written, nullptr) || written == 0) {
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

bool ConfinedFile::Commit() {
  if (state_ == nullptr) {
    return false;
  }
  bool committed = true;
  FILE_BASIC_INFO basic{};
  if (state_->modifiedTime.has_value()) {
    const std::int64_t ticks = *state_->modifiedTime * 10000000LL + kUnixEpochInFileTime;
    basic.LastWriteTime.QuadPart = ticks;
    basic.LastAccessTime.QuadPart = ticks;
  }
  if (state_->readOnly) {
    basic.FileAttributes = FILE_ATTRIBUTE_READONLY;
  }
  if (state_->modifiedTime.has_value() || state_->readOnly) {
    committed =
        ::SetFileInformationByHandle(state_->file.Get(), FileBasicInfo, &basic, sizeof basic) != 0;
  }
  if (!committed) {
    ConfinedFile removed(std::move(*this));
    return false;
  }
  committed = ::CloseHandle(state_->file.Release()) != 0;
  state_.reset();
  return committed;
}

void ConfinedFolder::StateEnd::operator()(State* state) const {
  delete state;
}

ConfinedFolder ConfinedFolder::Open(const std::string& base) {
  if (base.empty()) {
    return ConfinedFolder();
  }
  const std::wstring wide = win32::Wide(base);
  std::wstring path(MAX_PATH * 4, L'\0');
  const DWORD length =
      ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
  if (length == 0 || length >= path.size()) {
    return ConfinedFolder();
  }
  path.resize(length);
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) {
    path.pop_back();
  }
  // The base is the user's choice, so links on the way to it are followed; it is only made when
  // missing.
  ::CreateDirectoryW(path.c_str(), nullptr);
  auto folder = std::make_shared<OpenFolder>();
  folder->path = path;
  folder->handle.Reset(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder->handle.IsValid()) {
    return ConfinedFolder();
  }
  // Below the base every name must name itself, so the base is named as the system resolved it,
  // taken as it is ("\\?\"), so files deeper than 260 characters are made too.
  folder->path = win32::ExtendedPath(win32::FinalPath(folder->handle.Get()));
  if (folder->path.empty()) {
    return ConfinedFolder();
  }
  ConfinedFolder result;
  const std::size_t baseLength = folder->path.size();
  result.state_.reset(new State{ConfinedFolderChain(std::move(folder)), baseLength});
  return result;
}

bool ConfinedFolder::CreateFolders(const std::vector<std::string>& names) {
  return state_ != nullptr && AreUsableNames(names) && state_->Fits(names) &&
         state_->Folder(names, names.size()) != nullptr;
}

ConfinedFile ConfinedFolder::CreateFile(const std::vector<std::string>& names,
                                        const ConfinedFileAttributes& attributes) {
  if (state_ == nullptr || names.empty() || !AreUsableNames(names) || !state_->Fits(names)) {
    return ConfinedFile();
  }
  SharedFolder folder = state_->Folder(names, names.size() - 1);
  if (folder == nullptr) {
    return ConfinedFile();
  }
  const std::wstring path = folder->path + L"\\" + WideName(names.back());
  const auto create = [&path] {
    return UniqueHandle(
        ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  };
  UniqueHandle file = create();
  if (!file.IsValid() &&
      (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS)) {
    // Replacing: a new file instead of the old one, so nothing that shares the old file's data
    // (a hard link) and nothing a link leads to is written. A read-only file is replaced too: the
    // package decides the new file's attribute.
    const DWORD existing = ::GetFileAttributesW(path.c_str());
    if (existing == INVALID_FILE_ATTRIBUTES) {
      return ConfinedFile();
    }
    if (IsReparsePoint(existing) && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if (!RemoveLink(path)) {
        return ConfinedFile();
      }
    } else if ((existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      ::SetLastError(ERROR_ACCESS_DENIED);  // a folder where the file must go
      return ConfinedFile();
    } else if (!win32::DeleteOwnName(path, win32::EntryKind::kFile, win32::ReadOnly::kIgnored)) {
      return ConfinedFile();
    }
    file = create();
  }
  if (!file.IsValid()) {
    return ConfinedFile();
  }
  auto state = std::make_unique<ConfinedFile::State>();
  state->folder = std::move(folder);
  state->file = std::move(file);
  state->modifiedTime = attributes.modifiedTime;
  state->readOnly = attributes.readOnly;
  return ConfinedFile(std::move(state));
}

}  // namespace platform
