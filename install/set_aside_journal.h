// The journal of a set-aside: which entries of the product folder stayed in place while the rest
// of the previous installation was moved aside. Written (and flushed) before the first move, it
// lets a rollback, or a later run after a kill, tell what the previous installation held in
// place from what extraction wrote.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

struct SetAsideJournal {
  // Entries are named by keys: their exact names from the product folder down, escaped and
  // joined by "/" (see EntryKey); the product folder itself is "".
  // Folders that stayed and whose entries were decided one by one (they hold entries that stay).
  std::set<std::string> open;
  // Entries that stayed whole: kept files, and whatever the system manages itself.
  std::set<std::string> stay;
  // The product folder did not exist before; a rollback removes it again.
  bool madeProductFolder = false;
};

// The key of the entry `exactName` in the folder `parentKey`: "%", "/" and control characters of
// the name are written as "%XX", so every name has one key and keys nest without clashes.
std::string EntryKey(const std::string& parentKey, std::string_view exactName);

// The journal as text: a header line, one line per entry, and an end line.
std::string EncodeJournal(const SetAsideJournal& journal);
// The journal read back; nullopt for a text that is not a complete journal (a write that was cut
// short: nothing had been moved yet).
std::optional<SetAsideJournal> DecodeJournal(std::string_view text);
