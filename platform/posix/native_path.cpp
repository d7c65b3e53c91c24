// Drive mapping of the stand-in machine: drive X: is the folder <root>/drive_x.
#include "platform/posix/native_path.h"

#include <string_view>
#include <vector>

#include "platform/code_page.h"
#include "platform/posix/system_root.h"

namespace platform::posix {
namespace {

// Translates paths between the Windows form in the ANSI code page and the native form in UTF-8.
// ToNativePath converts the text first, then sorts out the kind of path, and has ResolveNames
// reduce an absolute one to a list of names that is joined under the drive's folder.
// FromNativePath goes the other way and converts last. Both report a path they cannot map as an
// empty string.
bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char ToUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool HasForbiddenCharacter(std::string_view text) {
  for (const char c : text) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count
    // as control characters.
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

std::string AnsiToUtf8(const std::string& ansi) {
  // The system sees a C string: whatever follows a NUL is not part of the path.
  const std::string_view text(ansi.c_str());
  return WideToUtf8(AnsiToWide(text));
}

// The names of an absolute path after the drive, resolved; false on a forbidden name.
bool ResolveNames(std::string_view rest, std::vector<std::string>& names) {
  std::size_t pos = 0;
  while (pos <= rest.size()) {
    std::size_t end = pos;
    while (end < rest.size() && !IsSeparator(rest[end])) {
      ++end;
    }
    std::string name(rest.substr(pos, end - pos));
    pos = end + 1;
    // Tested before the trailing dots are cut, which would leave nothing of "..".
    if (name == "..") {
      if (!names.empty()) {
        names.pop_back();
      }
      continue;
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
      name.pop_back();
    }
    // Drops ".", doubled separators and the empty piece after a trailing separator.
    if (name.empty()) {
      continue;
    }
    if (HasForbiddenCharacter(name)) {
      return false;
    }
    names.push_back(std::move(name));
  }
  return true;
}

}  // namespace

std::string ToNativePath(const std::string& windowsPath) {
  // Converted before any splitting: in some double-byte code pages the second byte of a character
  // can equal a backslash.
  std::string path = AnsiToUtf8(windowsPath);
  // This prefix also starts with two separators, so it must go before the check below that refuses
  // network paths.
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == '?' &&
      IsSeparator(path[3])) {
    path.erase(0, 4);
  }
  if (path.empty() || (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))) {
    return "";
  }
  char drive = 0;
  std::string_view rest = path;
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    drive = ToLower(path[0]);
    rest.remove_prefix(2);
  } else if (IsSeparator(path[0])) {
    drive = 'c';
  } else {
    // A relative path is not resolved: "a\..\b" becomes "a/../b".
    if (HasForbiddenCharacter(path)) {
      return "";
    }
    for (char& c : path) {
      c = c == '\\' ? '/' : c;
    }
    return path;
  }
  std::vector<std::string> names;
  if (!ResolveNames(rest, names)) {
    return "";
  }
  std::string native = SystemRoot() + "/drive_" + drive;
  for (const auto& name : names) {
    native += '/';
    native += name;
  }
  // ResolveNames drops the final separator, so it is put back; a bare drive such as "C:\" gets
  // none.
  if (!names.empty() && IsSeparator(path.back())) {
    native += '/';
  }
  return native;
}

std::string FromNativePath(const std::string& nativePath) {
  std::string windows;
  if (!nativePath.empty() && nativePath[0] == '/') {
    const std::string prefix = SystemRoot() + "/drive_";
    // One lower-case letter must follow the prefix, then the end or a slash, so "drive_cd" is not
    // taken for drive C:.
    if (nativePath.compare(0, prefix.size(), prefix) != 0 ||
        nativePath.size() < prefix.size() + 1 ||
        !(nativePath[prefix.size()] >= 'a' && nativePath[prefix.size()] <= 'z') ||
        (nativePath.size() > prefix.size() + 1 && nativePath[prefix.size() + 1] != '/')) {
      return "";
    }
    windows = std::string(1, ToUpper(nativePath[prefix.size()])) + ":\\";
    std::string_view rest(nativePath);
    // Skips the letter and its slash; the minimum covers "<root>/drive_c", which has no slash and
    // becomes "C:\".
    rest.remove_prefix(std::min(nativePath.size(), prefix.size() + 2));
    windows += rest;
  } else {
    windows = nativePath;
  }
  for (char& c : windows) {
    c = c == '/' ? '\\' : c;
  }
  return WideToAnsi(Utf8ToWide(windows));
}

}  // namespace platform::posix
