// Registry hive model: key lookup by folded path, creation of parents, ordered values.
#include "platform/posix/hive.h"

#include <algorithm>

namespace platform::posix {

// Holds a registry hive as a vector of keys plus an index from each folded path to a position in
// that vector. Lookup and creation both fold the path first, so spellings that differ in case meet
// at one key, which keeps the spelling it was created with. Positions survive growth of the
// vector, but a key pointer or reference handed out earlier may dangle once CreateKey adds a key.
// Values stay in a plain list per key and are searched in order with the same folding.
char16_t FoldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') {
    return static_cast<char16_t>(c - 0x20);
  }
  // The two exceptions, the division sign (0xF7) and the final sigma (0x3C2), have no capital 0x20
  // below them. As an example, 0xE8 becomes 0xC8.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
      (c >= 0x430 && c <= 0x44F)) {
    return static_cast<char16_t>(c - 0x20);
  }
  if (c >= 0x450 && c <= 0x45F) {
    return static_cast<char16_t>(c - 0x50);
  }
  return c;
}

bool NamesEqual(std::u16string_view a, std::u16string_view b) {
  // Folding turns one unit into one unit, so different lengths settle the answer; the check also
  // keeps std::equal from reading past the end of `b`.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

std::u16string NormalizeKeyPath(std::u16string_view path) {
  std::u16string out;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find(u'\\', pos);
    if (end == std::u16string_view::npos) {
      end = path.size();
    }
    if (end > pos) {
      if (!out.empty()) {
        out.push_back(u'\\');
      }
      out.append(path.substr(pos, end - pos));
    }
    pos = end + 1;
  }
  return out;
}

Hive::Hive() {
  // The root takes position 0 under the empty path. CreateKey starts its walk there and returns it
  // for an empty path.
  keys_.push_back(HiveKey{});
  index_.emplace(std::u16string(), 0);
}

std::u16string Hive::Folded(std::u16string_view text) {
  std::u16string out(text);
  std::transform(out.begin(), out.end(), out.begin(), FoldCase);
  return out;
}

const HiveKey* Hive::FindKey(std::u16string_view path) const {
  const auto it = index_.find(Folded(path));
  return it == index_.end() ? nullptr : &keys_[it->second];
}

HiveKey* Hive::FindKey(std::u16string_view path) {
  const auto it = index_.find(Folded(path));
  return it == index_.end() ? nullptr : &keys_[it->second];
}

// Expects a normalized path and walks it one name at a time. With "Software" present,
// "SOFTWARE\Acme" finds the first name, then stores "Software\Acme" under the index entry
// "SOFTWARE\ACME".
HiveKey& Hive::CreateKey(std::u16string_view path) {
  std::size_t current = 0;  // the root
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t end = path.find(u'\\', pos);
    if (end == std::u16string_view::npos) {
      end = path.size();
    }
    const std::u16string_view prefix = path.substr(0, end);
    const auto it = index_.find(Folded(prefix));
    if (it != index_.end()) {
      current = it->second;
    } else {
      // The parent's stored spelling, then the new name as given.
      std::u16string stored = keys_[current].path;
      if (!stored.empty()) {
        stored.push_back(u'\\');
      }
      stored.append(path.substr(pos, end - pos));
      keys_.push_back(HiveKey{std::move(stored), {}});
      current = keys_.size() - 1;
      index_.emplace(Folded(prefix), current);
    }
    pos = end + 1;
  }
  return keys_[current];
}

const HiveValue* Hive::FindValue(const HiveKey& key, std::u16string_view name) {
  for (const auto& value : key.values) {
    if (NamesEqual(value.name, name)) {
      return &value;
    }
  }
  return nullptr;
}

void Hive::SetValue(HiveKey& key, HiveValue value) {
  for (auto& existing : key.values) {
    if (NamesEqual(existing.name, value.name)) {
      existing.type = value.type;
      existing.data = std::move(value.data);
      return;
    }
  }
  key.values.push_back(std::move(value));
}

bool Hive::DeleteValue(HiveKey& key, std::u16string_view name) {
  const auto it = std::find_if(key.values.begin(), key.values.end(),
                               [name](const HiveValue& v) { return NamesEqual(v.name, name); });
  if (it == key.values.end()) {
    return false;
  }
  // Later values move down one place, so their order holds, but pointers from FindValue into this
  // key may no longer be valid.
  key.values.erase(it);
  return true;
}

}  // namespace platform::posix
