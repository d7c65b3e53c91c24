// The Windows platform tests' fixture and file helpers.
#include "tests/platform/win32/win32_fixture.h"

#include <winioctl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/code_page.h"

namespace win32_test {
namespace {

// The layout of a mount point's reparse data (the system's REPARSE_DATA_BUFFER for junctions).
struct MountPointData {
  DWORD tag;
  WORD dataLength;
  WORD reserved;
  // Offsets and lengths are in bytes, and the offsets count from the start of paths.
  WORD substituteOffset;
  WORD substituteLength;
  WORD printOffset;
  WORD printLength;
  wchar_t paths[1024];
};

// Makes an empty folder and turns it into a junction by writing reparse data to it. On failure the
// folder is removed again, so PlantLink can try another kind of link at the same path.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  if (!::CreateDirectoryW(link.c_str(), nullptr)) {
    return false;
  }
  HANDLE handle = ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    ::RemoveDirectoryW(link.c_str());
    return false;
  }
  const std::wstring substitute = L"\\??\\" + target;
  // Zeroing supplies the nulls after both paths, the substitute offset of 0 and the empty print
  // name.
  MountPointData data{};
  data.tag = IO_REPARSE_TAG_MOUNT_POINT;
  const WORD bytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  data.substituteLength = bytes;
  data.printOffset = static_cast<WORD>(bytes + sizeof(wchar_t));
  substitute.copy(data.paths, substitute.size());
  // For the target C:\t the substitute has 8 characters, 16 bytes, so the print name starts at 18.
  // The length is 8 for the four offset and length fields, plus 16, plus 4 for the two nulls: 28.
  // The call below adds the 8 bytes of tag, length and reserved, which makes 36.
  data.dataLength = static_cast<WORD>(8 + bytes + 2 * sizeof(wchar_t));
  DWORD returned = 0;
  const BOOL made = ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &data, data.dataLength + 8u,
                                      nullptr, 0, &returned, nullptr);
  ::CloseHandle(handle);
  // The handle was opened without sharing, so the folder can be removed only after it is closed.
  if (!made) {
    ::RemoveDirectoryW(link.c_str());
  }
  return made != 0;
}

bool IsLinkNow(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Makes a link of the host (Wine only).
bool HostSymlink(const std::wstring& link, const std::wstring& target) {
  const std::string hostLink = HostPath(link);
  const std::string hostTarget = HostPath(target);
  if (hostLink.empty() || hostTarget.empty() ||
      !RunHost(L"ln", L"-s \"" + Wide(hostTarget) + L"\" \"" + Wide(hostLink) + L"\"")) {
    return false;
  }
  // The host's link shows once the process has made it.
  for (int i = 0; i < 100 && !IsLinkNow(link); ++i) {
    ::Sleep(20);
  }
  return IsLinkNow(link);
}

}  // namespace

// Wine names it through kernel32's wine_get_unix_file_name.
std::string HostPath(const std::wstring& path) {
  using Convert = char*(CDECL*)(LPCWSTR);
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  const auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_unix_file_name")));
  // Windows itself does not export the function, and the empty result tells callers that there is
  // no host.
  if (convert == nullptr) {
    return {};
  }
  char* host = convert(path.c_str());
  if (host == nullptr) {
    return {};
  }
  std::string result(host);
  ::HeapFree(::GetProcessHeap(), 0, host);
  return result;
}

// Wine starts host programs given by their path on drive Z:.
bool RunHost(const wchar_t* name, const std::wstring& arguments) {
  // CreateProcessW may write to its command line, so it gets a modifiable string.
  std::wstring command = std::wstring(name) + L" " + arguments;
  const std::wstring program = std::wstring(L"Z:\\usr\\bin\\") + name;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return false;
  }
  ::WaitForSingleObject(process.hProcess, 30000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // True says only that the program started: its exit code is not read and the wait ends after 30
  // seconds, so HostSymlink looks for the link itself.
  return true;
}

std::wstring Wide(const std::string& utf8) {
  const std::u16string wide = platform::Utf8ToWide(utf8);
  return std::wstring(wide.begin(), wide.end());
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Read(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) {
    return "<missing>";
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Write(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the buffered bytes, so a write that fails only then still turns the result
  // false.
  out.close();
  return static_cast<bool>(out);
}

// Tries a junction first for a folder, then a symbolic link, then a link of the host, and checks
// each time that the path exists before reporting success. The last way fails outside Wine, where
// HostPath is empty.
bool PlantLink(const std::wstring& link, const std::wstring& target, LinkKind kind) {
  if (kind == LinkKind::kFolder && MakeJunction(link, target) && IsLinkNow(link)) {
    return true;
  }
  const DWORD flags = (kind == LinkKind::kFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                      0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) && IsLinkNow(link)) {
    return true;
  }
  return HostSymlink(link, target);
}

void Win32Fixture::SetUp() {
  // The counter tells apart the fixtures of one process, the process id those of processes running
  // together. An id can come back later, so a leftover folder is removed first; CreateDirectoryW
  // would fail on it.
  static int made = 0;
  folder_ = L"C:\\tessaron-platform-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(++made);
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
  ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
}

// Under Wine the host removes the folder: Wine would go through the host's links and remove
// their targets. Elsewhere the system's own removal, after the read-only attributes.
void Win32Fixture::TearDown() {
  const std::string host = HostPath(folder_);
  if (!host.empty() && RunHost(L"rm", L"-rf \"" + Wide(host) + L"\"")) {
    return;
  }
  std::error_code ignored;
  // An error turns the iterator into the end iterator, so a folder that cannot be listed ends the
  // loop without an exception.
  for (auto it =
           std::filesystem::recursive_directory_iterator(std::filesystem::path(folder_), ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
}

std::string Win32Fixture::AnsiFolder() const {
  return platform::WideToAnsi(std::u16string(folder_.begin(), folder_.end()));
}

}  // namespace win32_test
