// The set-aside journal: keys for any name, the text read back, and texts that are no complete
// journal (a write cut short) or not one at all.
#include "install/set_aside_journal.h"

#include <gtest/gtest.h>

namespace {

// Checks that journal keys stay unambiguous for awkward names and that a journal survives encoding
// and decoding. EntryKey joins parent and name with a slash and percent-escapes a slash, percent
// sign or newline inside the name. The second test sends such keys through EncodeJournal and
// DecodeJournal, then damages the text and expects a refusal.
TEST(SetAsideJournalTest, KeysNestWithoutClashes) {
  EXPECT_EQ(EntryKey("", "lib"), "lib");
  EXPECT_EQ(EntryKey("lib", "core.dll"), "lib/core.dll");
  EXPECT_EQ(EntryKey("", "a/b"), "a%2Fb") << "a name never looks like two levels";
  EXPECT_EQ(EntryKey("", "100%"), "100%25");
  EXPECT_EQ(EntryKey("", "line\nbreak"), "line%0Abreak");
  EXPECT_EQ(EntryKey("x", "\xe4\xb8\xad"), "x/\xe4\xb8\xad");
  EXPECT_NE(EntryKey("a", "b"), EntryKey("", "a/b"));
}

TEST(SetAsideJournalTest, TextRoundTripsAndCutTextsAreRefused) {
  SetAsideJournal journal;
  journal.open = {"data", EntryKey("data", "deep folder")};
  journal.stay = {".license", EntryKey("data", "hw.db"), EntryKey("", "odd\nname")};
  journal.madeProductFolder = true;
  const std::string text = EncodeJournal(journal);
  const auto back = DecodeJournal(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->open, journal.open);
  EXPECT_EQ(back->stay, journal.stay);
  EXPECT_TRUE(back->madeProductFolder);

  const auto empty = DecodeJournal(EncodeJournal(SetAsideJournal{}));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->open.empty() && empty->stay.empty() && !empty->madeProductFolder);

  // Tries each proper prefix, from the empty text to the one that lacks only the last character.
  for (std::size_t cut = 0; cut < text.size(); ++cut) {
    EXPECT_FALSE(DecodeJournal(text.substr(0, cut)).has_value()) << cut;
  }
  // In turn: another number in the header, a foreign header, an unexpected line before the end
  // line, and text after it.
  for (const char* bad :
       {"tessaron set-aside 2\nend\n", "other\nend\n", "tessaron set-aside 1\nmove x\nend\n",
        "tessaron set-aside 1\nend\nmore\n"}) {
    EXPECT_FALSE(DecodeJournal(bad).has_value()) << bad;
  }
}

}  // namespace
