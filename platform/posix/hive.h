// The in-memory model of one registry hive: keys in creation order, each with its values in
// enumeration order. Names are UTF-16 and matched without regard to case; the first spelling stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::posix {

struct HiveValue {
  std::u16string name;  // empty: the key's unnamed value
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;  // as the system stores it: strings are UTF-16LE
};

struct HiveKey {
  std::u16string path;  // below the hive root, names joined by '\'; empty for the root itself
  std::vector<HiveValue> values;
};

// Case folding for names: ASCII, Latin-1, Greek and Cyrillic letters.
char16_t FoldCase(char16_t c);
bool NamesEqual(std::u16string_view a, std::u16string_view b);

// A key path with empty names removed ("a\\b\" is "a\b").
std::u16string NormalizeKeyPath(std::u16string_view path);

class Hive {
 public:
  Hive();

  // The keys in creation order; the first is the root.
  const std::vector<HiveKey>& Keys() const { return keys_; }

  // The key of a normalized path; nullptr when missing.
  const HiveKey* FindKey(std::u16string_view path) const;
  HiveKey* FindKey(std::u16string_view path);
  // The key of a normalized path, created with each missing parent (appended in order).
  HiveKey& CreateKey(std::u16string_view path);

  static const HiveValue* FindValue(const HiveKey& key, std::u16string_view name);
  // Adds the value at the end, or replaces the value of that name in its place (keeping the
  // name's stored spelling).
  static void SetValue(HiveKey& key, HiveValue value);
  // False when there is no such value.
  static bool DeleteValue(HiveKey& key, std::u16string_view name);

 private:
  static std::u16string Folded(std::u16string_view text);

  std::vector<HiveKey> keys_;
  std::unordered_map<std::u16string, std::size_t> index_;  // folded path -> position in keys_
};

}  // namespace platform::posix
