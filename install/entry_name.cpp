// Entry names are handled as UTF-16 text, the way the entry record holds them, so the confinement
// rule counts characters exactly as it is stated.
#include "install/entry_name.h"

#include "platform/code_page.h"

namespace {

bool IsSeparator(char16_t c) {
  return c == u'/' || c == u'\\';
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

// Removes a leading drive prefix and leading separators; true when something was removed.
bool DropLeadingRoot(std::u16string& name) {
  bool changed = false;
  if (name.size() >= 2 && name[1] == u':') {
    name.erase(0, 2);
    changed = true;
  }
  std::size_t separators = 0;
  while (separators < name.size() && IsSeparator(name[separators])) {
    ++separators;
  }
  if (separators > 0) {
    name.erase(0, separators);
    changed = true;
  }
  return changed;
}

// Drops everything up to and including the last parent step; true when there was one.
bool DropParentSteps(std::u16string& name) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i + 3 < name.size(); ++i) {
    if (IsSeparator(name[i]) && name[i + 1] == u'.' && name[i + 2] == u'.' &&
        IsSeparator(name[i + 3])) {
      cut = i + 4;
    }
  }
  if (cut == 0 && name.size() >= 3 && name[0] == u'.' && name[1] == u'.' && IsSeparator(name[2])) {
    cut = 3;
  }
  name.erase(0, cut);
  return cut > 0;
}

}  // namespace

std::u16string DecodeEntryName(std::string_view raw) {
  std::u16string name = platform::Utf8ToWide(raw);
  if (name.size() > kMaxEntryNameUnits) {
    std::size_t keep = kMaxEntryNameUnits;
    if (IsHighSurrogate(name[keep - 1])) {
      --keep;
    }
    name.resize(keep);
  }
  return name;
}

std::u16string ConfineEntryName(std::u16string_view name) {
  std::u16string rest(name);
  bool changed = true;
  while (changed) {
    changed = DropLeadingRoot(rest);
    changed = DropParentSteps(rest) || changed;
  }
  return rest;
}

bool IsFolderEntryName(std::u16string_view name) {
  return !name.empty() && IsSeparator(name.back());
}

std::vector<std::string> EntryPathNames(std::u16string_view confinedName) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  while (pos < confinedName.size()) {
    std::size_t end = pos;
    while (end < confinedName.size() && !IsSeparator(confinedName[end])) {
      ++end;
    }
    std::u16string_view name = confinedName.substr(pos, end - pos);
    pos = end + 1;
    if (name == u"..") {
      if (!names.empty()) {
        names.pop_back();
      }
      continue;
    }
    while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) {
      name.remove_suffix(1);
    }
    if (!name.empty()) {
      names.push_back(platform::WideToUtf8(name));
    }
  }
  return names;
}
