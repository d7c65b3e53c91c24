// The text logic of the browser launch: ReplaceAll, the choice of the command template, putting the
// URL in, the length limit, and the program parted from its parameters.
#include <gtest/gtest.h>

#include "browser/browser_command.h"

namespace {

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning) {
  struct Case {
    std::string text, from, to, result;
  };
  // Matches are taken from the left and do not overlap: in "aaa" the first two letters become "b"
  // and the search goes on at the third, giving "ba". An empty search text matches nothing and
  // leaves the text alone, while an empty replacement deletes the match.
  const Case cases[] = {
      {"a %1 b %1", "%1", "U", "a U b U"},
      {"%1%1", "%1", "%1%1", "%1%1%1%1"},  // a replacement is never scanned again
      {"aaa", "aa", "b", "ba"},
      {"x", "%1", "U", "x"},
      {"", "%1", "U", ""},
      {"%1", "%1", "%1", "%1"},
      {"abc", "", "U", "abc"},
      {"%1", "%1", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.from + " -> " + c.to);
    std::string text = c.text;
    ReplaceAll(text, c.from, c.to);
    EXPECT_EQ(text, c.result);
  }
}

TEST(ChooseCommandTemplate, FirstWithExeElseLastElseEmpty) {
  using Texts = std::vector<std::string>;
  EXPECT_EQ(ChooseCommandTemplate({}), "");
  EXPECT_EQ(ChooseCommandTemplate(Texts{"a", "b.exe 1", "c.exe 2"}), "b.exe 1");
  EXPECT_EQ(ChooseCommandTemplate(Texts{"B.EXE", "b.exe"}), "b.exe");  // case matters
  // Without ".exe" anywhere the last entry wins by position; the empty one before it neither ends
  // the search nor counts as a choice.
  EXPECT_EQ(ChooseCommandTemplate(Texts{"first", "", "last"}), "last");
  EXPECT_EQ(ChooseCommandTemplate(Texts{"only"}), "only");
}

TEST(BuildBrowserCommandLine, PlaceholderOrAppendAndTheLimit) {
  const std::string u = "https://h/download-guide.html";
  struct Case {
    std::string commandTemplate;
    std::optional<std::string> line;
  };
  // The limit applies to the finished line, after the URL is in. The URL here has 29 characters,
  // so 994 x's make 1023, which is accepted, and 995 make 1024, which is refused. The last
  // template is only 1002 characters long but grows to 1029. Without a placeholder the URL follows
  // directly, with no space added.
  const Case cases[] = {
      {R"("C:\b.exe" -- %1)", R"("C:\b.exe" -- )" + u},
      {R"("C:\b.exe" "%1")", R"("C:\b.exe" ")" + u + "\""},
      {R"("C:\b.exe")", R"("C:\b.exe")" + u},
      {"", u},
      {"%1 %1", u + " " + u},
      {std::string(1023 - u.size(), 'x'), std::string(1023 - u.size(), 'x') + u},
      {std::string(1024 - u.size(), 'x'), std::nullopt},
      {std::string(1000, 'x') + "%1", std::nullopt},
  };
  for (const Case& c : cases) {
    // Some templates run to about a thousand characters, so the trace shows only the start.
    SCOPED_TRACE(c.commandTemplate.substr(0, 40));
    EXPECT_EQ(BuildBrowserCommandLine(c.commandTemplate, u), c.line);
  }
}

TEST(SplitProgram, TheFirstItemAsTheSystemFindsTheProgram) {
  struct Case {
    std::string line, program, parameters;
  };
  // The program loses its quotes, but the parameters keep theirs, as well as inner and trailing
  // blanks; only the blanks between the two parts go. An unquoted space ends the program, which is
  // why the unquoted Program Files path is cut at C:\Program.
  const Case cases[] = {
      {R"("C:\B\b.exe" --url "https://h/p")", R"(C:\B\b.exe)", R"(--url "https://h/p")"},
      {R"("C:\Program Files\B\b.exe" "https://h/p")", R"(C:\Program Files\B\b.exe)",
       R"("https://h/p")"},
      {R"(C:\B\b.exe https://h/p)", R"(C:\B\b.exe)", "https://h/p"},
      {"C:\\B\\b.exe \t  -a  -b ", R"(C:\B\b.exe)", "-a  -b "},  // the rest exactly as written
      {R"(C:\Program Files\b.exe x)", R"(C:\Program)", R"(Files\b.exe x)"},
      {R"(C:\"B dir"\b.exe x)", R"(C:\B dir\b.exe)", "x"},  // quotes only group
      {R"("C:\B\b.exe)", R"(C:\B\b.exe)", ""},               // an open quote runs to the end
      {"b.exe", "b.exe", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLineParts parts = SplitProgram(c.line);
    EXPECT_EQ(parts.program, c.program);
    EXPECT_EQ(parts.parameters, c.parameters);
  }
}

}  // namespace
