// Deleting an entry through a handle that is confirmed to be the entry itself.
#include "platform/win32/own_name.h"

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

std::wstring FullLongPath(const std::wstring& path) {
  std::vector<wchar_t> full(MAX_PATH * 4);
  DWORD length =
      ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) {
    return {};
  }
  std::wstring result(full.data(), length);
  std::vector<wchar_t> longer(MAX_PATH * 4);
  length = ::GetLongPathNameW(result.c_str(), longer.data(), static_cast<DWORD>(longer.size()));
  if (length > 0 && length < longer.size()) {
    result.assign(longer.data(), length);
  }
  return result;
}

}  // namespace

std::wstring FinalPath(HANDLE handle) {
  std::vector<wchar_t> buffer(MAX_PATH * 4);
  const DWORD length = ::GetFinalPathNameByHandleW(
      handle, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
  if (length == 0 || length >= buffer.size()) {
    return {};
  }
  return WithoutLongPrefix(std::wstring(buffer.data(), length));
}

bool NamesItself(HANDLE handle, const std::wstring& path) {
  const std::wstring final = FinalPath(handle);
  const std::wstring asked = FullLongPath(path);
  return !final.empty() && !asked.empty() &&
         ::CompareStringOrdinal(final.c_str(), static_cast<int>(final.size()), asked.c_str(),
                                static_cast<int>(asked.size()), TRUE) == CSTR_EQUAL;
}

bool DeleteOwnName(const std::wstring& path, EntryKind kind) {
  UniqueHandle entry(
      ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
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
  FILE_DISPOSITION_INFO dispose{TRUE};  // (the field's name is taken by a windows.h macro)
  return ::SetFileInformationByHandle(entry.Get(), FileDispositionInfo, &dispose, sizeof dispose) !=
         0;
}

}  // namespace platform::win32
