// libFuzzer target: any bytes as an archive through the ZIP reader (directory, names, inflate and
// CRC checks), and as an entry name through the confinement rule, whose promises are checked.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "install/entry_name.h"
#include "install/zip_reader.h"

namespace {

// Inflating a hostile archive may produce a great deal; reading stops after this much.
constexpr std::size_t kMaxBytesPerInput = 16 * 1024 * 1024;
constexpr int kMaxEntries = 256;

bool IsSeparator(char16_t c) {
  return c == u'/' || c == u'\\';
}

// A confined name never starts at a root or a drive and holds no step to a parent folder.
void CheckConfined(const std::u16string& name) {
  if ((!name.empty() && IsSeparator(name[0])) || (name.size() >= 2 && name[1] == u':') ||
      (name.size() >= 3 && name[0] == u'.' && name[1] == u'.' && IsSeparator(name[2]))) {
    __builtin_trap();
  }
  for (std::size_t i = 0; i + 3 < name.size(); ++i) {
    if (IsSeparator(name[i]) && name[i + 1] == u'.' && name[i + 2] == u'.' &&
        IsSeparator(name[i + 3])) {
      __builtin_trap();
    }
  }
  for (const std::string& level : EntryPathNames(name)) {
    if (level.empty() || level == "." || level == ".." ||
        level.find_first_of("/\\") != std::string::npos) {
      __builtin_trap();
    }
  }
  if (ConfineEntryName(name) != name) {
    __builtin_trap();  // confinement is settled after one pass
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckConfined(ConfineEntryName(DecodeEntryName(bytes)));

  ZipReader reader;
  if (!reader.OpenBytes(bytes)) {
    return 0;
  }
  ZipEntry count;
  if (reader.QueryEntry(-1, count) != 0) {
    return 0;
  }
  std::size_t total = 0;
  for (int i = 0; i < count.index && i < kMaxEntries && total < kMaxBytesPerInput; ++i) {
    ZipEntry entry;
    if (reader.QueryEntry(i, entry) != 0) {
      continue;
    }
    CheckConfined(entry.name);
    reader.ReadEntry(i, [&](const char*, std::size_t n) {
      total += n;
      return total < kMaxBytesPerInput;
    });
  }
  reader.QueryEntry(count.index, count);  // past the end: refused
  return 0;
}
