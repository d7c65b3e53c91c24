// Splitting Windows command lines as the Microsoft C runtime does, so a program started on the
// stand-in gets the arguments it would get on Windows.
#include <gtest/gtest.h>

#include "platform/posix/command_line_split.h"

namespace {

using Items = std::vector<std::string>;

TEST(SplitCommandLine, MicrosoftRuntimeRules) {
  struct Case {
    const char* line;
    Items items;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a b\tc", {"a", "b", "c"}},
      {"  a   b  ", {"", "a", "b"}},  // the program ends at the first blank, empty here
      {R"("C:\Program Files\b.exe" --new "https://x/y?a=1&b=2")",
       {R"(C:\Program Files\b.exe)", "--new", "https://x/y?a=1&b=2"}},
      // The program's quotes only group; its backslashes are plain.
      {R"("C:\a b\"x y)", {R"(C:\a b\x)", "y"}},
      {R"(C:\dir\b.exe\ x)", {R"(C:\dir\b.exe\)", "x"}},
      // Arguments: backslashes count only before a quote.
      {R"(p a\b c\\d)", {"p", R"(a\b)", R"(c\\d)"}},
      {R"(p a\"b)", {"p", R"(a"b)"}},
      {R"(p a\\"b c")", {"p", R"(a\b c)"}},
      {R"(p a\\\"b)", {"p", R"(a\"b)"}},
      {R"(p "a\\" b)", {"p", R"(a\)", "b"}},
      {R"(p "a b"c d)", {"p", "a bc", "d"}},
      {R"(p "a""b" c)", {"p", R"(a"b)", "c"}},  // "" inside quotes: a literal quote
      {R"(p "" x)", {"p", "", "x"}},
      {R"(p "unterminated arg)", {"p", "unterminated arg"}},
      {"p a\\", {"p", "a\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(platform::posix::SplitCommandLine(c.line), c.items);
  }
}

}  // namespace
