// The previous installation set aside and put back: what stays in place, exact restoration after
// a failed extraction (kept files the package replaced included), removal after a complete one,
// and what the next run does with a copy that a killed run left at each of its moments.
#include "install/set_aside_copy.h"
#include "install/in_use_retry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/files.h"
#include "platform/posix/busy_entries.h"
#include "platform/registry.h"
#include "tests/support/file_bytes.h"
#include "tests/support/posix/tree_snapshot.h"
#include "tests/support/system_root_fixture.h"
#include "util/pause.h"

namespace {

namespace fs = std::filesystem;

constexpr char kProduct[] = "C:\\Apps\\Tessaron Pellomar Transfer";

class SetAsideCopyTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    SetPauseHook([this](int milliseconds) {
      pauses_.push_back(milliseconds);
      if (onPause_) {
        onPause_();
      }
    });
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

  void TearDown() override {
    platform::posix::SetBusyEntriesForTesting(nullptr);
    SetPauseHook(nullptr);
    SystemRootFixture::TearDown();
  }
  // The entries of these names refuse to be renamed or deleted while `busy_` holds.
  void Busy(std::set<std::string> names) {
    platform::posix::SetBusyEntriesForTesting(
        [this, names](const std::string& name) { return busy_ && names.count(name) != 0; });
  }
  int Paused() const {
    int total = 0;
    for (const int pause : pauses_) {
      total += pause;
    }
    return total;
  }
  // The machine's list of entries to delete at its next start, without the "\??\" prefixes.
  static std::vector<std::string> PendingDeletions() {
    platform::RegistryKey key;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    std::vector<std::string> paths;
    if (platform::RegistryKey::Open(platform::RegistryRoot::kLocalMachine,
                                    "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                    platform::RegistryAccess::kRead, key) != platform::kRegOk ||
        key.QueryValueA("PendingFileRenameOperations", type, data, 1 << 20) != platform::kRegOk) {
      return paths;
    }
    std::string text(data.begin(), data.end());
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\0', at);
      const std::string item = text.substr(at, end - at);
      if (item.rfind("\\??\\", 0) == 0) {
        paths.push_back(item.substr(4));
      }
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return paths;
  }

  std::string product_;
  std::string copy_;
  std::map<std::string, std::string> before_;
  std::vector<int> pauses_;
  std::function<void()> onPause_;
  bool busy_ = true;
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

namespace {

// An entry that another program holds open is tried again after growing pauses; one that is let
// go meanwhile is set aside, one that stays held undoes the set-aside after about 10 s of pauses
// (only recorded here) and names the entry.
TEST_F(SetAsideCopyTest, EntriesInUseAreTriedAgainForABoundedTime) {
  Busy({"old.exe"});
  onPause_ = [this] { busy_ = pauses_.size() < 3; };
  SetAsideCopy copy(kProduct);
  ASSERT_TRUE(copy.Make(Package({"Tessaron Pellomar Transfer.exe"}))) << copy.Problem();
  EXPECT_EQ(pauses_, (std::vector<int>{100, 200, 400}));
  EXPECT_TRUE(copy.InUse().empty());
  ASSERT_TRUE(copy.PutBack()) << copy.Problem();
  EXPECT_EQ(Tree(), before_);

  pauses_.clear();
  onPause_ = nullptr;
  busy_ = true;
  EXPECT_FALSE(copy.Make(Package({"Tessaron Pellomar Transfer.exe"})));
  EXPECT_EQ(copy.InUse(), "old.exe");
  EXPECT_NE(copy.Problem().find("\"old.exe\" cannot be moved aside"), std::string::npos)
      << copy.Problem();
  EXPECT_EQ(Paused(), kInUseRetryBudgetMs);
  EXPECT_EQ(pauses_.front(), 100);
  EXPECT_TRUE(std::is_sorted(pauses_.begin(), pauses_.end() - 1)) << "growing pauses";
  EXPECT_EQ(Tree(), before_);
  EXPECT_FALSE(fs::exists(copy_));
}

// Read-only files and folders (a folder without write permission is this machine's read-only
// folder; root passes it anyway) are set aside, put back with their permissions and removed.
TEST_F(SetAsideCopyTest, ReadOnlyEntriesNeverStopTheCopy) {
  fs::permissions(product_ + "/old.exe", fs::perms::owner_read);
  fs::permissions(product_ + "/lib/plugins", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(product_ + "/data", fs::perms::owner_read | fs::perms::owner_exec);
  const auto modes = [this] {
    std::vector<fs::perms> all;
    for (const char* name : {"old.exe", "lib/plugins", "data"}) {
      all.push_back(fs::status(product_ + "/" + name).permissions());
    }
    return all;
  };
  const auto beforeModes = modes();
  before_ = Tree();
  const std::vector<std::string> package = {"Tessaron Pellomar Transfer.exe", "data/x.bin"};
  SetAsideCopy copy(kProduct);
  ASSERT_TRUE(copy.Make(Package(package))) << copy.Problem();
  Extract(package);
  ASSERT_TRUE(copy.PutBack()) << copy.Problem();
  EXPECT_EQ(Tree(), before_);
  EXPECT_EQ(modes(), beforeModes);

  ASSERT_TRUE(copy.Make(Package(package))) << copy.Problem();
  Extract(package);
  ASSERT_TRUE(copy.MarkComplete());
  ASSERT_TRUE(copy.Remove()) << copy.Problem();
  EXPECT_FALSE(fs::exists(copy_));
  fs::permissions(product_ + "/data", fs::perms::owner_all, fs::perm_options::add);
}

// A copy that cannot be removed (a file in it stays in use) does not block the next installation:
// it is renamed beside the product folder and scheduled for deletion at the next start, and a
// later run removes it once nothing holds it.
TEST_F(SetAsideCopyTest, ACopyThatCannotBeRemovedMovesOutOfTheWay) {
  const std::vector<std::string> package = {"Tessaron Pellomar Transfer.exe"};
  SetAsideCopy copy(kProduct);
  ASSERT_TRUE(copy.Make(Package(package))) << copy.Problem();
  Extract(package);
  ASSERT_TRUE(copy.MarkComplete());
  Busy({"c.dll"});
  EXPECT_FALSE(copy.Remove());
  EXPECT_EQ(copy.InUse(), std::string(kProduct) + ".previous\\files\\lib\\plugins\\codecs\\c.dll");
  EXPECT_EQ(Paused(), kInUseRetryBudgetMs);
  EXPECT_FALSE(fs::exists(copy_));
  const std::string stale = std::string(kProduct) + ".previous~1";
  EXPECT_TRUE(fs::exists(copy_ + "~1/files/lib/plugins/codecs/c.dll"));
  const std::vector<std::string> pending = PendingDeletions();
  ASSERT_FALSE(pending.empty());
  EXPECT_EQ(pending.front().rfind(stale + "\\", 0), 0u) << pending.front();
  EXPECT_EQ(pending.back(), stale) << "the folder after what it holds";
  EXPECT_NE(
      std::find(pending.begin(), pending.end(), stale + "\\files\\lib\\plugins\\codecs\\c.dll"),
      pending.end());

  // The next installation is not blocked; the stale copy stays while the file is held.
  SetAsideCopy next(kProduct);
  EXPECT_EQ(next.Recover(), SetAsideCopy::Recovery::kNone);
  EXPECT_TRUE(fs::exists(copy_ + "~1"));
  ASSERT_TRUE(next.Make(Package(package))) << next.Problem();
  ASSERT_TRUE(next.PutBack()) << next.Problem();

  busy_ = false;
  EXPECT_EQ(SetAsideCopy(kProduct).Recover(), SetAsideCopy::Recovery::kNone);
  EXPECT_FALSE(fs::exists(copy_ + "~1")) << "removed once nothing holds it";
}

}  // namespace
