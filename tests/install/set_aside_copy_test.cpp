// The previous installation set aside and put back: what stays in place, exact restoration after
// a failed extraction (kept files the package replaced included), removal after a complete one,
// and what the next run does with a copy that a killed run left at each of its moments.
#include "install/set_aside_copy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/posix/tree_snapshot.h"
#include "tests/support/system_root_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kProduct[] = "C:\\Apps\\Tessaron Pellomar Transfer";

class SetAsideCopyTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    MakeSkeleton();
    product_ = OnDriveC("Apps/Tessaron Pellomar Transfer");
    copy_ = product_ + ".previous";
    fs::create_directories(OnDriveC("Outside"));
    ASSERT_TRUE(test_support::WriteFile(OnDriveC("Outside/target.txt"), "outside"));
    PlantPrevious();
    before_ = Tree();
  }

  // The previous installation: kept files at the top and deeper, a folder named like a kept file,
  // other files at several depths, an empty folder, a link out of the product folder and a name
  // that the ANSI code page cannot spell. Times are fixed, so a planted tree compares equal.
  void PlantPrevious() {
    fs::remove_all(product_);
    for (const char* folder : {"data/cache", "lib/plugins/codecs", "plugins/set.ini", "empty"}) {
      fs::create_directories(product_ + "/" + folder);
    }
    for (const char* file :
         {".license", "set.ini", "hw.db", "update.zip", "Set.ini", "old.exe", "data/hw.db",
          "data/session.tmp", "data/cache/a.bin", "lib/core.dll", "lib/plugins/codecs/c.dll",
          "plugins/set.ini/user.cfg", "\xe4\xb8\xad.txt"}) {
      Write(file, std::string("old ") + file);
    }
    fs::create_symlink(OnDriveC("Outside"), product_ + "/link");
  }
  void Write(const std::string& relative, const std::string& content) {
    const fs::path path = fs::path(product_) / relative;
    fs::create_directories(path.parent_path());
    fs::remove(path);
    ASSERT_TRUE(test_support::WriteFile(path.string(), content));
    fs::last_write_time(path, fs::file_time_type(std::chrono::hours(24 * 365 * 50)));
  }
  std::map<std::string, std::string> Tree() const { return test_tree::Snapshot(product_); }
  // What a package that holds these files writes (folders from the names).
  static PackagePaths Package(const std::vector<std::string>& files) {
    PackagePaths paths;
    for (const std::string& file : files) {
      std::vector<std::string> names;
      for (const auto& part : fs::path(file)) {
        names.push_back(part.string());
      }
      paths.Add(names, true);
    }
    return paths;
  }
  // Writes the files into the product folder as extraction would (replacing what is there).
  void Extract(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
      Write(file, "new " + file);
    }
  }

  std::string product_;
  std::string copy_;
  std::map<std::string, std::string> before_;
};

TEST_F(SetAsideCopyTest, OnlyKeptEntriesStayAndAFailedInstallationComesBackExactly) {
  struct Case {
    const char* what;
    std::vector<std::string> package;
  };
  const Case cases[] = {
      {"a package without kept names",
       {"Tessaron Pellomar Transfer.exe", "lib/core.dll", "lib/new/n.dll", "data/x.bin"}},
      {"a package that replaces kept files",
       {"Tessaron Pellomar Transfer.exe", "set.ini", "data/hw.db", "update.zip"}},
      {"a package that writes into a kept folder", {"plugins/set.ini/extra.txt", "plugins/p.dll"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAsideCopy copy(kProduct);
    ASSERT_TRUE(copy.Make(Package(c.package))) << copy.Problem();
    EXPECT_TRUE(fs::exists(product_ + "/.license")) << "kept files stay in place";
    EXPECT_TRUE(fs::exists(product_ + "/plugins/set.ini/user.cfg")) << "so do kept folders";
    for (const char* gone :
         {"old.exe", "Set.ini", "lib", "link", "empty", "data/session.tmp", "\xe4\xb8\xad.txt"}) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(product_ + "/" + gone))) << gone;
    }
    EXPECT_TRUE(fs::exists(copy_ + "/files/lib/plugins/codecs/c.dll"));
    Extract(c.package);

    ASSERT_TRUE(copy.PutBack()) << copy.Problem();
    EXPECT_EQ(Tree(), before_);
    EXPECT_FALSE(fs::exists(copy_));
    std::string outside;
    ASSERT_TRUE(test_support::ReadFile(OnDriveC("Outside/target.txt"), outside));
    EXPECT_EQ(outside, "outside");
  }
}

TEST_F(SetAsideCopyTest, ACompleteInstallationKeepsItsFilesAndTheCopyGoes) {
  const std::vector<std::string> package = {"Tessaron Pellomar Transfer.exe", "set.ini",
                                            "lib/core.dll"};
  SetAsideCopy copy(kProduct);
  ASSERT_TRUE(copy.Make(Package(package)));
  Extract(package);
  EXPECT_FALSE(copy.Remove()) << "not marked complete: it stays for the next run";
  EXPECT_TRUE(fs::exists(copy_ + "/files/old.exe"));
  ASSERT_TRUE(copy.MarkComplete());
  ASSERT_TRUE(copy.Remove()) << copy.Problem();
  EXPECT_FALSE(fs::exists(copy_));
  std::string text;
  for (const auto& [file, content] :
       std::vector<std::pair<std::string, std::string>>{{"set.ini", "new set.ini"},
                                                        {".license", "old .license"},
                                                        {"data/hw.db", "old data/hw.db"},
                                                        {"lib/core.dll", "new lib/core.dll"}}) {
    ASSERT_TRUE(test_support::ReadFile(product_ + "/" + file, text)) << file;
    EXPECT_EQ(text, content);
  }
  EXPECT_FALSE(fs::exists(product_ + "/old.exe"));
  EXPECT_TRUE(fs::exists(OnDriveC("Outside/target.txt"))) << "a link goes, never its target";
}

TEST_F(SetAsideCopyTest, AProductFolderThatDidNotExistIsGoneAgainAfterARollback) {
  fs::remove_all(product_);
  SetAsideCopy copy(kProduct);
  ASSERT_TRUE(copy.Make(Package({"Tessaron Pellomar Transfer.exe"})));
  Extract({"Tessaron Pellomar Transfer.exe", "lib/a.dll"});
  ASSERT_TRUE(copy.PutBack());
  EXPECT_FALSE(fs::exists(product_));
  EXPECT_FALSE(fs::exists(copy_));
}

// The states a run killed at some moment leaves, and what the next run makes of them.
TEST_F(SetAsideCopyTest, TheNextRunFinishesWhatAKilledRunLeft) {
  const std::vector<std::string> package = {"Tessaron Pellomar Transfer.exe", "set.ini",
                                            "lib/core.dll", "lib/more/m.dll"};
  std::map<std::string, std::string> installed;  // the new installation, complete
  {
    SetAsideCopy copy(kProduct);
    ASSERT_TRUE(copy.Make(Package(package)));
    Extract(package);
    installed = Tree();
    ASSERT_TRUE(copy.PutBack());
  }
  struct Case {
    const char* what;
    std::function<void()> kill;  // brings the copy into the state of the moment of the kill
    SetAsideCopy::Recovery recovery;
    bool oldInstallation;  // else the new one
  };
  const auto make = [&] { ASSERT_TRUE(SetAsideCopy(kProduct).Make(Package(package))); };
  const Case cases[] = {
      {"while the journal was written",
       [&] {
         fs::create_directory(copy_);
         ASSERT_TRUE(test_support::WriteFile(copy_ + "/journal", "tessaron set-aside 1\nstay "));
       },
       SetAsideCopy::Recovery::kRemoved, true},
      {"while entries were moved aside",
       [&] {
         make();
         fs::remove(copy_ + "/moved");
         fs::rename(copy_ + "/files/lib", product_ + "/lib");  // not moved yet
       },
       SetAsideCopy::Recovery::kPutBack, true},
      {"while entries were moved aside, and something took a moved name since",
       [&] {
         make();
         fs::remove(copy_ + "/moved");
         Write("old.exe", "written after the kill");
       },
       SetAsideCopy::Recovery::kPutBack, true},
      {"early in the extraction",
       [&] {
         make();
         Extract({package[0]});
       },
       SetAsideCopy::Recovery::kPutBack, true},
      {"late in the extraction",
       [&] {
         make();
         Extract(package);
       },
       SetAsideCopy::Recovery::kPutBack, true},
      {"while a rollback moved entries back",
       [&] {
         make();
         Extract(package);
         fs::remove_all(product_ + "/lib");
         fs::remove(product_ + "/set.ini");
         fs::remove(product_ + "/" + package[0]);
         ASSERT_TRUE(test_support::WriteFile(copy_ + "/cleared", ""));
         fs::rename(copy_ + "/files/lib", product_ + "/lib");  // already back
       },
       SetAsideCopy::Recovery::kPutBack, true},
      {"after the installation was complete",
       [&] {
         make();
         Extract(package);
         ASSERT_TRUE(SetAsideCopy(kProduct).MarkComplete());
       },
       SetAsideCopy::Recovery::kRemoved, false},
      {"while a complete installation's copy was removed",
       [&] {
         make();
         Extract(package);
         ASSERT_TRUE(SetAsideCopy(kProduct).MarkComplete());
         fs::remove(copy_ + "/journal");
         fs::remove(copy_ + "/moved");
         fs::remove_all(copy_ + "/files/lib");
       },
       SetAsideCopy::Recovery::kRemoved, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Tree(), before_);
    c.kill();
    SetAsideCopy copy(kProduct);
    EXPECT_EQ(copy.Recover(), c.recovery) << copy.Problem();
    EXPECT_FALSE(fs::exists(copy_));
    EXPECT_EQ(Tree(), c.oldInstallation ? before_ : installed);
    PlantPrevious();
  }
  EXPECT_EQ(SetAsideCopy(kProduct).Recover(), SetAsideCopy::Recovery::kNone);
}

TEST_F(SetAsideCopyTest, AFolderOfItsNameThatIsNotOursIsLeftAlone) {
  fs::create_directories(copy_);
  ASSERT_TRUE(test_support::WriteFile(copy_ + "/notes.txt", "mine"));
  SetAsideCopy copy(kProduct);
  EXPECT_EQ(copy.Recover(), SetAsideCopy::Recovery::kFailed);
  EXPECT_FALSE(copy.Make(Package({"Tessaron Pellomar Transfer.exe"})));
  EXPECT_EQ(Tree(), before_) << "nothing was moved";
  std::string notes;
  ASSERT_TRUE(test_support::ReadFile(copy_ + "/notes.txt", notes));
  EXPECT_EQ(notes, "mine");
}

}  // namespace
