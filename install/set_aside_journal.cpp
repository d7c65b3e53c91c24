// The journal's text form: "tessaron set-aside 1", then "open KEY", "stay KEY" and
// "made-product-folder" lines, then "end".
#include "install/set_aside_journal.h"

#include <cstdio>

namespace {

constexpr std::string_view kHeader = "tessaron set-aside 1";
constexpr std::string_view kEnd = "end";
// The trailing space belongs to the prefix, so the rest of the line is the key exactly, even when
// the key contains spaces.
constexpr std::string_view kOpen = "open ";
constexpr std::string_view kStay = "stay ";
constexpr std::string_view kMadeProductFolder = "made-product-folder";

}  // namespace

std::string EntryKey(const std::string& parentKey, std::string_view exactName) {
  std::string key = parentKey;
  // Without this check a top-level entry would get the key "/name"; with it, "50%" under "a"
  // becomes "a/50%25".
  if (!key.empty()) {
    key += '/';
  }
  for (const char c : exactName) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test below 0x20;
    // unsigned, they are kept unescaped.
    const auto u = static_cast<unsigned char>(c);
    if (c == '%' || c == '/' || u < 0x20 || u == 0x7F) {
      // Holds "%", two hex digits and the terminating NUL.
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", u);
      key += escape;
    } else {
      key += c;
    }
  }
  return key;
}

std::string EncodeJournal(const SetAsideJournal& journal) {
  std::string text(kHeader);
  text += '\n';
  if (journal.madeProductFolder) {
    text += kMadeProductFolder;
    text += '\n';
  }
  // Keys need no quoting here: EntryKey has turned a newline in a name into "%0A", so each key
  // fills one line.
  for (const auto& [prefix, keys] : {std::pair{kOpen, &journal.open}, {kStay, &journal.stay}}) {
    for (const std::string& key : *keys) {
      text += prefix;
      text += key;
      text += '\n';
    }
  }
  text += kEnd;
  text += '\n';
  return text;
}

std::optional<SetAsideJournal> DecodeJournal(std::string_view text) {
  SetAsideJournal journal;
  bool headed = false;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
      return std::nullopt;  // a last line without its end: the write was cut short
    }
    const std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline + 1);
    if (!headed) {
      if (line != kHeader) {
        return std::nullopt;
      }
      headed = true;
    } else if (line == kEnd) {
      // Text after the end line makes the whole journal invalid.
      return text.empty() ? std::optional(journal) : std::nullopt;
    } else if (line == kMadeProductFolder) {
      journal.madeProductFolder = true;
    } else if (line.substr(0, kOpen.size()) == kOpen) {
      journal.open.emplace(line.substr(kOpen.size()));
    } else if (line.substr(0, kStay.size()) == kStay) {
      journal.stay.emplace(line.substr(kStay.size()));
    } else {
      return std::nullopt;
    }
  }
  // Reached when the lines run out before an end line, and for empty text.
  return std::nullopt;
}
