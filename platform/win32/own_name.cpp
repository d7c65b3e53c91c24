// Deleting an entry through a handle that is confirmed to be the entry itself.
#include "platform/win32/own_name.h"

#include <cstdint>
#include <vector>

namespace platform::win32 {
namespace {

// The path without the "\\?\" prefix that final paths carry.
std::wstring WithoutLongPrefix(std::wstring path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    return L"\\\\" + path.substr(8);
  }
  if (path.rfind(L"\\\\?\\", 0) == 0) {
    return path.substr(4);
  }
  return path;
}

// A text that a Win32 call writes into a buffer, asked for its size first (`call(buffer, size)`
// returns the length written, or the size needed including the terminator when it does not fit).
template <typename Call>
std::wstring Queried(Call call) {
  std::wstring text(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) {
      return {};
    }
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.assign(length, L'\0');
  }
  return {};
}

// The full path with long names, without the "\\?\" prefix.
std::wstring FullLongPath(const std::wstring& path) {
  std::wstring full = Queried([&](wchar_t* buffer, DWORD size) {
    return ::GetFullPathNameW(path.c_str(), size, buffer, nullptr);
  });
  if (full.empty()) {
    return {};
  }
  const std::wstring longer = Queried(
      [&](wchar_t* buffer, DWORD size) { return ::GetLongPathNameW(full.c_str(), buffer, size); });
  return WithoutLongPrefix(longer.empty() ? full : longer);
}

}  // namespace

std::wstring FinalPath(HANDLE handle) {
  return WithoutLongPrefix(Queried([&](wchar_t* buffer, DWORD size) {
    return ::GetFinalPathNameByHandleW(handle, buffer, size, FILE_NAME_NORMALIZED);
  }));
}

std::wstring ExtendedPath(const std::wstring& path) {
  if (path.empty() || path.rfind(L"\\\\?\\", 0) == 0) {
    return path;
  }
  if (path.rfind(L"\\\\", 0) == 0) {
    return L"\\\\?\\UNC\\" + path.substr(2);
  }
  return L"\\\\?\\" + path;
}

namespace {

// The handle's path from its volume's root ("\users\..."), as the file system names it; empty
// when the system cannot tell.
std::wstring PathOnVolume(HANDLE handle) {
  std::vector<std::uint64_t> buffer(
      (sizeof(FILE_NAME_INFO) + kMaxExtendedPath * sizeof(wchar_t)) / sizeof(std::uint64_t) + 1);
  auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
  if (!::GetFileInformationByHandleEx(handle, FileNameInfo, info,
                                      static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t)))) {
    return {};
  }
  return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
}

}  // namespace

bool NamesItself(HANDLE handle, const std::wstring& path) {
  const std::wstring asked = FullLongPath(path);
  std::wstring final = FinalPath(handle);
  std::wstring_view compared = asked;
  if (final.empty() && asked.size() > 2 && asked[1] == L':') {
    // Wine gives no final path past 260 characters; the path on the volume tells the same below
    // the drive.
    final = PathOnVolume(handle);
    compared.remove_prefix(2);
  }
  return !final.empty() && !compared.empty() &&
         ::CompareStringOrdinal(final.c_str(), static_cast<int>(final.size()), compared.data(),
                                static_cast<int>(compared.size()), TRUE) == CSTR_EQUAL;
}

namespace {

// Sets the entry's attributes through its handle (0 is no attribute at all: "normal").
bool SetAttributes(HANDLE entry, DWORD attributes) {
  FILE_BASIC_INFO basic{};  // zero times: left as they are
  basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic) != 0;
}

}  // namespace

bool DeleteOwnName(const std::wstring& path, EntryKind kind, ReadOnly readOnly) {
  const DWORD access =
      DELETE | FILE_READ_ATTRIBUTES | (readOnly == ReadOnly::kIgnored ? FILE_WRITE_ATTRIBUTES : 0);
  UniqueHandle entry(::CreateFileW(
      path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!entry.IsValid() ||
      !::GetFileInformationByHandleEx(entry.Get(), FileAttributeTagInfo, &tag, sizeof tag)) {
    return false;
  }
  const bool link = (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const bool folder = (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if ((kind == EntryKind::kLink && !link) || (kind == EntryKind::kFile && folder) ||
      (kind == EntryKind::kFolder && (link || !folder))) {
    // The errors the system's own calls give: DeleteFile on a folder, RemoveDirectory on a file.
    ::SetLastError(kind == EntryKind::kLink   ? ERROR_NOT_A_REPARSE_POINT
                   : kind == EntryKind::kFile ? ERROR_ACCESS_DENIED
                                              : ERROR_DIRECTORY);
    return false;
  }
  if (!NamesItself(entry.Get(), path)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // A link's own attributes are the link's; clearing them never touches what it leads to.
  const bool cleared = readOnly == ReadOnly::kIgnored &&
                       (tag.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                       SetAttributes(entry.Get(), tag.FileAttributes & ~FILE_ATTRIBUTE_READONLY);
  FILE_DISPOSITION_INFO dispose{TRUE};  // (the field's name is taken by a windows.h macro)
  if (::SetFileInformationByHandle(entry.Get(), FileDispositionInfo, &dispose, sizeof dispose)) {
    return true;
  }
  if (cleared) {
    const DWORD error = ::GetLastError();
    SetAttributes(entry.Get(), tag.FileAttributes);
    ::SetLastError(error);
  }
  return false;
}

}  // namespace platform::win32
