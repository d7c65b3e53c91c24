// The package check before anything is terminated or cleaned: what counts as an installable
// package, and the tree of places it writes to.
#include "install/package_check.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/install/zip_builder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/system_root_fixture.h"

namespace {

using test_zip::Entry;

// Builds small archives in memory, writes each to drive C: of the test's system root and runs the
// package check on the opened file. One test compares the verdicts for a table of archives, the
// other walks the tree of paths returned for an accepted one. Both go through Check, which uses
// one fixed path, so a later package takes the place of an earlier one.
constexpr char kExe[] = "Tessaron Pellomar Transfer.exe";

class PackageCheckTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    MakeSkeleton();
  }
  // An ASSERT needs a function that returns void, so a failed write is only recorded here and the
  // check still runs.
  PackageCheck Check(const std::string& bytes) {
    EXPECT_TRUE(test_support::WriteFile(OnDriveC("package.zip"), bytes));
    return CheckPackage(platform::InputFile::Open("C:\\package.zip"));
  }
};

Entry File(std::string name, std::string data = "x") {
  Entry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

TEST_F(PackageCheckTest, OnlyAnArchiveWithTheExecutableAtItsTopPasses) {
  const std::string valid = test_zip::BuildZip({File(kExe), File("lib/core.dll")});
  Entry encrypted = File(kExe);
  // Bit 0 of a ZIP entry's flags marks it as encrypted.
  encrypted.flags = 1;
  // Names one character off the executable's.
  const std::string name = kExe;
  const std::size_t last = name.size() - 1;
  const std::string shorter = name.substr(0, last);
  const auto changed = [&name](std::size_t at) {
    std::string other = name;
    // Falls back to 'y' where the letter already is 'x', so exactly one character differs. The
    // name has 30 characters: position 29 gives ".exx", 14 turns "Pellomar" into "Pelloxar", and 0
    // replaces the "T".
    other[at] = other[at] == 'x' ? 'y' : 'x';
    return other;
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool usable;
  };
  // A leading parent step or drive prefix does not count as a folder, so the executable behind it
  // still lies at the top; "bin/" is a real folder and puts it below.
  const Case cases[] = {
      {"a package", valid, true},
      {"the executable behind a parent step", test_zip::BuildZip({File(std::string("../") + kExe)}),
       true},
      {"the executable behind a drive prefix",
       test_zip::BuildZip({File(std::string("C:\\") + kExe)}), true},
      {"an HTML page", "<html><body>Service unavailable</body></html>", false},
      {"an empty file", "", false},
      {"a cut download", valid.substr(0, valid.size() / 2), false},
      {"no executable", test_zip::BuildZip({File("lib/core.dll")}), false},
      {"the executable in a folder only", test_zip::BuildZip({File(std::string("bin/") + kExe)}),
       false},
      {"a folder named like the executable",
       test_zip::BuildZip({File(std::string(kExe) + "/", "")}), false},
      {"the executable encrypted", test_zip::BuildZip({encrypted}), false},
      {"the executable in another letter case",
       test_zip::BuildZip({File("tessaron pellomar transfer.exe")}), false},
      {"a name one character longer", test_zip::BuildZip({File(std::string(kExe) + "x")}), false},
      {"a name one character shorter", test_zip::BuildZip({File(shorter)}), false},
      {"a name whose last character differs", test_zip::BuildZip({File(changed(last))}), false},
      {"a name whose middle character differs", test_zip::BuildZip({File(changed(last / 2))}),
       false},
      {"a name whose first character differs", test_zip::BuildZip({File(changed(0))}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PackageCheck check = Check(c.bytes);
    EXPECT_EQ(check.usable, c.usable) << check.problem;
    // The problem text must be empty exactly when the package is usable, so a refusal comes with a
    // reason.
    EXPECT_EQ(check.problem.empty(), c.usable) << check.problem;
  }
  EXPECT_FALSE(CheckPackage(platform::InputFile()).usable) << "no file at all";
}

TEST_F(PackageCheckTest, ThePlacesThePackageWritesAreKnown) {
  const PackageCheck check =
      Check(test_zip::BuildZip({File(kExe), File("lib/"), File("lib/plugins/codec.dll"),
                                File("set.ini"), File("escape/../hw.db")}));
  ASSERT_TRUE(check.usable);
  // Folder entries count as well: "lib/" is one of the five.
  EXPECT_EQ(check.entries, 5);
  const PackagePaths& top = check.paths;
  ASSERT_NE(top.Find(kExe), nullptr);
  EXPECT_TRUE(top.Find(kExe)->WritesFile());
  ASSERT_NE(top.Find("lib"), nullptr);
  EXPECT_FALSE(top.Find("lib")->WritesFile());
  EXPECT_TRUE(top.Find("lib")->WritesBelow());
  // No entry names this folder; it is known only from the path of codec.dll.
  ASSERT_NE(top.Find("lib")->Find("plugins"), nullptr);
  EXPECT_TRUE(top.Find("lib")->Find("plugins")->Find("codec.dll")->WritesFile());
  EXPECT_TRUE(top.Find("set.ini")->WritesFile());
  EXPECT_EQ(top.Find("Set.ini"), nullptr) << "names compare as the file system does";
  ASSERT_NE(top.Find("hw.db"), nullptr) << "written where extraction confines it";
  // The parent step cancels "escape", which leaves hw.db at the top and no such folder.
  EXPECT_EQ(top.Find("escape"), nullptr);
  EXPECT_EQ(top.Find("readme.txt"), nullptr);
}

}  // namespace
