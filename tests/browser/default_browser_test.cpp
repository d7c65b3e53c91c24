// The default browser launch over a system root's registry: which command is chosen, what command
// line is built, and the exact argument vector a recording fake browser receives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "browser/default_browser.h"
#include "platform/code_page.h"
#include "platform/registry.h"
#include "tests/support/recording_program.h"
#include "tests/support/system_root_fixture.h"

namespace {

using test_support::RecordingProgram;

const std::string kUrl = "https://www.tessaron.example/download-guide.html";
constexpr char kChoiceKey[] =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\"
    "UserChoice";

// A .reg quoted string.
std::string Quoted(const std::string& text) {
  // Backslashes and quotes each get a backslash in front, so C:\B is written as C:\\B and reads
  // back from the hive as it was.
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
    }
    out += c;
  }
  return out + "\"";
}

// The values are complete lines in .reg syntax, such as @="text" for the default value, and go in
// unchanged. An empty list still writes the key, which gives the cases a key that exists without
// values.
std::string Section(const std::string& key, const std::vector<std::string>& values) {
  std::string text = "[" + key + "]\n";
  for (const std::string& v : values) {
    text += v + "\n";
  }
  return text + "\n";
}

std::string Command(const std::string& progId, const std::vector<std::string>& values) {
  return Section("HKEY_CLASSES_ROOT\\" + progId + "\\shell\\open\\command", values);
}

// "C:\B\browser.exe" and the rest of a command template.
std::string Browser(const std::string& rest, const std::string& program = "browser.exe") {
  // This is the plain command text, so it needs Quoted() before it goes into a hive; the expected
  // command lines use it as it is.
  return "\"C:\\B\\" + program + "\" " + rest;
}

class DefaultBrowserTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    MakeSkeleton();
    std::filesystem::create_directories(OnDriveC("B"));
  }
  // Opening the streams truncates both files, so no key of an earlier case survives; an empty
  // argument leaves a hive with just the header. Each stream is a temporary that closes at the end
  // of its statement, so the text is on disk before the code under test reads it.
  void WriteHives(const std::string& currentUser, const std::string& classesRoot) {
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    std::ofstream(Root() + "/registry/HKEY_CURRENT_USER.reg") << header << currentUser;
    std::ofstream(Root() + "/registry/HKEY_CLASSES_ROOT.reg") << header << classesRoot;
  }
};

TEST_F(DefaultBrowserTest, ChoosesTheCommandAndStartsIt) {
  const std::string htmlfile = Command("htmlfile", {"@=" + Quoted(Browser("--htmlfile \"%1\""))});
  const std::string dotHtml = Section("HKEY_CLASSES_ROOT\\.html", {"@=\"HtmlProg\""}) +
                              Command("HtmlProg", {"@=" + Quoted(Browser("--html \"%1\""))});
  const std::string choice = Section(kChoiceKey, {"\"Progid\"=\"ChoiceProg\""}) +
                             Section("HKEY_CURRENT_USER\\Software\\Other", {"\"x\"=\"y\""});
  const std::string choiceCommand =
      Command("ChoiceProg", {"@=" + Quoted(Browser("--choice \"%1\""))});
  // Both values contain ".exe", so the expected --http shows that the first one in the key is
  // taken.
  const std::string http = Section("HKEY_CLASSES_ROOT\\http\\shell\\open\\command",
                                   {"\"first\"=" + Quoted(Browser("--http \"%1\"")),
                                    "\"second\"=" + Quoted(Browser("--second \"%1\""))});
  // The template has 1014 characters and is within the limit by itself. Putting the 48-character
  // URL in place of %1 makes 1060, so it is the finished line that is too long.
  const std::string longLine = Browser(std::string(990, 'x') + " \"%1\"");

  struct Case {
    const char* what;
    std::string currentUser;
    std::string classesRoot;
    // Kept apart from args because a line can be built and still start nothing: for a command key
    // without values the line is the bare URL and args stays empty.
    std::optional<std::string> line;  // the command line built; nullopt: nothing started
    std::vector<std::string> args;    // what the browser received (when it is started)
    std::string program = "browser.exe";
  };
  // The cases also fix where the search stops. A missing or unreadable Progid leads to htmlfile,
  // but once a ProgId has been read htmlfile is no longer tried: "neither command key" has its
  // command in place and still expects nothing.
  const std::vector<Case> cases = {
      {"the user's choice",
       choice,
       choiceCommand + dotHtml + htmlfile,
       Browser("--choice \"" + kUrl + "\""),
       {"--choice", kUrl}},
      {"without a choice: .html",
       "",
       dotHtml + htmlfile,
       Browser("--html \"" + kUrl + "\""),
       {"--html", kUrl}},
      {"without both: htmlfile",
       "",
       htmlfile,
       Browser("--htmlfile \"" + kUrl + "\""),
       {"--htmlfile", kUrl}},
      {"a choice key without Progid: htmlfile, .html not asked",
       Section(kChoiceKey, {"\"Hash\"=\"abc\""}),
       dotHtml + htmlfile,
       Browser("--htmlfile \"" + kUrl + "\""),
       {"--htmlfile", kUrl}},
      {"a ProgId of 300 bytes cannot be read: htmlfile",
       Section(kChoiceKey, {"\"Progid\"=\"" + std::string(300, 'P') + "\""}),
       Command(std::string(300, 'P'), {"@=" + Quoted(Browser("--long \"%1\""))}) + htmlfile,
       Browser("--htmlfile \"" + kUrl + "\""),
       {"--htmlfile", kUrl}},
      {"no command for the ProgId: value 0 of the second-choice key",
       choice,
       http + htmlfile,
       Browser("--http \"" + kUrl + "\""),
       {"--http", kUrl}},
      {"neither command key: nothing", choice, htmlfile, std::nullopt, {}},
      {"the second-choice key without values: nothing",
       choice,
       Section("HKEY_CLASSES_ROOT\\http\\shell\\open\\command", {}),
       std::nullopt,
       {}},
      {"\".exe\" is looked for with its case",
       "",
       Command("htmlfile", {"\"a\"=" + Quoted(Browser("--upper \"%1\"", "BROWSER.EXE")),
                            "\"b\"=" + Quoted(Browser("--lower \"%1\"")),
                            "\"c\"=" + Quoted(Browser("--third \"%1\""))}),
       Browser("--lower \"" + kUrl + "\""),
       {"--lower", kUrl}},
      {"no value with \".exe\": the last",
       "",
       Command("htmlfile", {"\"a\"=" + Quoted(Browser("--first \"%1\"", "browser")),
                            "@=" + Quoted(Browser("--last \"%1\"", "browser"))}),
       Browser("--last \"" + kUrl + "\"", "browser"),
       {"--last", kUrl},
       "browser"},
      {"two %1",
       "",
       Command("htmlfile", {"@=" + Quoted(Browser("\"%1\" --again %1"))}),
       Browser("\"" + kUrl + "\" --again " + kUrl),
       {kUrl, "--again", kUrl}},
      {"no %1: the URL appended",
       "",
       Command("htmlfile", {"@=" + Quoted(Browser("--go="))}),
       Browser("--go=" + kUrl),
       {"--go=" + kUrl}},
      {"a command key without values: the URL alone, which starts nothing",
       "",
       Command("htmlfile", {}),
       kUrl,
       {}},
      {"over 1023 characters: nothing",
       "",
       Command("htmlfile", {"@=" + Quoted(longLine)}),
       std::nullopt,
       {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own record file, so a browser started by an earlier case cannot be counted
    // in this one.
    const std::string record = Root() + "/record-" + std::to_string(++n);
    ASSERT_TRUE(RecordingProgram::Install(OnDriveC("B/" + c.program), record));
    WriteHives(c.currentUser, c.classesRoot);
    // Checks the text alone, before the launch, so a wrong choice of command shows up separately
    // from a failure to start it.
    EXPECT_EQ(DefaultBrowserCommandLine(kUrl), c.line);

    OpenUrlInDefaultBrowser(kUrl.c_str());
    // Empty args mean that no start is expected. Otherwise the browser runs as a separate process
    // and may write its record after the launch call has returned, hence the wait.
    if (!c.args.empty()) {
      const auto runs = RecordingProgram::WaitForRuns(record, 1);
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_EQ(runs[0].self, OnDriveC("B/" + c.program));
      // The vector is compared after the command line has been split: the quotes around the URL
      // are gone, and "--go=" with the URL appended arrives as one argument.
      EXPECT_EQ(runs[0].args, c.args);
    } else {
      // When nothing should start there is no event to wait for; the 200 ms give a browser started
      // by mistake time to leave a record. Without the pause the check could pass too early.
      usleep(200000);
      EXPECT_TRUE(RecordingProgram::Runs(record).empty());
    }
    // The name differs between cases, so a browser.exe left behind could be started in the case
    // that installs "browser".
    std::filesystem::remove(OnDriveC("B/" + c.program));
  }
}

TEST_F(DefaultBrowserTest, ReadValueTextsInEnumerationOrder) {
  std::string big = std::string(8200, 'z');  // 16400 bytes as UTF-16: too long to read
  WriteHives("", Section("HKEY_CLASSES_ROOT\\k",
                         {"\"one\"=\"uno\"", "@=\"Città\"", "\"big\"=" + Quoted(big),
                          "\"dword\"=dword:00000001", "\"last\"=\"fine\""}));
  platform::RegistryKey key;
  ASSERT_EQ(platform::RegistryKey::Open(platform::RegistryRoot::kClassesRoot, "k",
                                        platform::RegistryAccess::kRead, key),
            platform::kRegOk);
  // The entry already in the list must survive: the function appends, so the five values of the
  // key bring the size to six.
  std::vector<std::string> texts = {"kept"};
  ReadValueTexts(key, texts);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], "kept");
  EXPECT_EQ(texts[1], "uno");
  // The default value stands second, where the hive lists it, and is not moved to the front; its
  // text arrives in the ANSI code page.
  EXPECT_EQ(texts[2], platform::WideToAnsi(u"Città"));
  // The value that is too long still takes its place as an empty text, so "last" stays at index 5.
  EXPECT_EQ(texts[3], "");
  EXPECT_EQ(texts[5], "fine");
}

}  // namespace
