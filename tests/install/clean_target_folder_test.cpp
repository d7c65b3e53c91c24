// Cleaning the product folder of a previous installation: what goes, what stays, and that
// nothing outside the folder is ever touched.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "install/target_preparation.h"
#include "tests/support/system_root_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProductFolder[] = "C:\\Program Files (x86)\\Tessaron Pellomar Transfer";
constexpr char kProductNative[] = "Program Files (x86)/Tessaron Pellomar Transfer";

using Tree = std::set<std::string>;

class CleanTargetFolderTest : public SystemRootFixture {
 protected:
  std::string Product(const std::string& relative = "") const {
    return OnDriveC(kProductNative) + (relative.empty() ? "" : "/" + relative);
  }

  // Makes the entries below the product folder: "a/b/" is a folder, "a/b" a file.
  void Plant(const Tree& entries) const {
    fs::create_directories(Product());
    for (const auto& entry : entries) {
      if (entry.ends_with('/')) {
        fs::create_directories(Product(entry));
      } else {
        fs::create_directories(fs::path(Product(entry)).parent_path());
        std::ofstream(Product(entry)) << entry;
      }
    }
  }

  // What is below a folder, in the notation of Plant; links end with "@" and are not followed.
  static Tree Contents(const std::string& folder) {
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
      const std::string relative = fs::relative(it->path(), folder).string();
      if (it->is_symlink()) {
        tree.insert(relative + "@");
      } else {
        tree.insert(relative + (it->is_directory() ? "/" : ""));
      }
    }
    return tree;
  }
};

TEST_F(CleanTargetFolderTest, DeletesFilesExceptKeptNamesAndKeepsFolders) {
  struct Case {
    const char* what;
    bool deleteAll;
    Tree before;
    Tree after;
  };
  const Tree kept = {".license", "set.ini", "hw.db", "update.zip"};
  const std::vector<Case> cases = {
      {"kept names stay at the top and in subfolders",
       false,
       {".license", "set.ini", "hw.db", "update.zip", "Tessaron Pellomar Transfer.exe", "sub/hw.db",
        "sub/other.dll", "sub/deeper/update.zip", "sub/deeper/x.dat"},
       {".license", "set.ini", "hw.db", "update.zip", "sub/", "sub/hw.db", "sub/deeper/",
        "sub/deeper/update.zip"}},
      {"kept names count in their exact letter case only",
       false,
       {"Set.ini", "HW.DB", "Update.Zip", ".License", "set.ini.bak", "xset.ini"},
       {}},
      {"names one character off a kept name go",
       false,
       {".licens", "set.in", "hw.d", "update.zipx", "hw.dc", "set.oni", "update.zap", "xw.db",
        "_license"},
       {}},
      {"everything goes when told so; folders stay",
       true,
       {".license", "set.ini", "hw.db", "update.zip", "a.txt", "sub/hw.db", "sub/empty/"},
       {"sub/", "sub/empty/"}},
      {"a folder with a kept name stays with all it holds",
       false,
       {"hw.db/data.bin", "set.ini/inner/file"},
       {"hw.db/", "hw.db/data.bin", "set.ini/", "set.ini/inner/", "set.ini/inner/file"}},
      {"a folder with a kept name is cleaned when told so", true, {"hw.db/data.bin"}, {"hw.db/"}},
      {"hidden files and empty folders",
       false,
       {".hidden", "empty/", ".cache/x"},
       {"empty/", ".cache/"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(Product());
    Plant(c.before);
    EXPECT_TRUE(CleanTargetFolder(kProductFolder, c.deleteAll)) << c.what;
    EXPECT_EQ(Contents(Product()), c.after) << c.what;
  }
}

TEST_F(CleanTargetFolderTest, TrailingBackslashAndSlashNameTheSameFolder) {
  for (const std::string& folder :
       {std::string(kProductFolder) + "\\", std::string(kProductFolder) + "/",
        std::string("c:/Program Files (x86)/Tessaron Pellomar Transfer")}) {
    Plant({"a.txt", "sub/b.txt", "set.ini"});
    EXPECT_TRUE(CleanTargetFolder(folder.c_str(), false)) << folder;
    EXPECT_EQ(Contents(Product()), (Tree{"set.ini", "sub/"})) << folder;
  }
}

TEST_F(CleanTargetFolderTest, MissingOrEmptyFolderHasNoEffect) {
  MakeSkeleton();  // the machine's own folders, made on first use
  Plant({"a.txt"});
  std::ofstream(OnDriveC("on-drive-c.txt")) << "x";
  const Tree driveBefore = Contents(OnDriveC(""));
  for (const char* folder : {"C:\\does not exist", "C:\\does not exist\\deeper", "", "Q:\\x"}) {
    EXPECT_TRUE(CleanTargetFolder(folder, true)) << folder;
  }
  EXPECT_TRUE(CleanTargetFolder(nullptr, true));
  EXPECT_EQ(Contents(OnDriveC("")), driveBefore);
}

// Makes a file that even root cannot delete (the immutable flag; for other users a folder without
// write permission does) for the lifetime of the object.
class Undeletable {
 public:
  explicit Undeletable(const std::string& file)
      : file_(file), folder_(fs::path(file).parent_path()) {
    if (::geteuid() != 0) {
      ok_ = ::chmod(folder_.c_str(), 0555) == 0;
      return;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    ok_ = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
          (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) {
      ::close(fd);
    }
  }
  ~Undeletable() {
    if (::geteuid() != 0) {
      ::chmod(folder_.c_str(), 0755);
      return;
    }
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) {
      ::close(fd);
    }
  }
  Undeletable(const Undeletable&) = delete;
  Undeletable& operator=(const Undeletable&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::string file_;
  std::string folder_;
  bool ok_ = false;
};

// Deletion failures are silent: the file that cannot be deleted stays and the rest is cleaned.
// Read-only files are deleted by this system's rules (those of DeleteFile in files.h).
TEST_F(CleanTargetFolderTest, FilesThatCannotBeDeletedStayAndTheRestGoes) {
  Plant({"a.txt", "readonly.dll", "sub/locked.dat", "locked/only.dat", "z.txt"});
  ::chmod(Product("readonly.dll").c_str(), 0444);
  const Undeletable locked(Product("locked/only.dat"));
  const Undeletable lockedInSub(Product("sub/locked.dat"));
  if (!locked.Ok() || !lockedInSub.Ok()) {
    GTEST_SKIP() << "this file system cannot make a file undeletable";
  }
  EXPECT_TRUE(CleanTargetFolder(kProductFolder, true));
  EXPECT_EQ(Contents(Product()), (Tree{"locked/", "locked/only.dat", "sub/", "sub/locked.dat"}));
}

// Links are deleted themselves; what they lead to, inside or outside the folder, stays.
TEST_F(CleanTargetFolderTest, LinksGoAndWhatTheyLeadToStays) {
  Plant({"a.txt", "inner/keep-me.txt"});
  const std::string outside = OnDriveC("outside");
  fs::create_directories(outside + "/deeper");
  std::ofstream(outside + "/important.doc") << "x";
  std::ofstream(outside + "/deeper/more.doc") << "x";
  std::ofstream(OnDriveC("single.doc")) << "x";
  fs::create_directory_symlink(outside, Product("outside-link"));
  fs::create_directory_symlink("../outside", Product("relative-link"));
  fs::create_symlink(OnDriveC("single.doc"), Product("file-link"));
  fs::create_directory_symlink("..", Product("inner/parent-link"));
  fs::create_symlink("nowhere", Product("dangling"));

  EXPECT_TRUE(CleanTargetFolder(kProductFolder, false));

  EXPECT_EQ(Contents(Product()), (Tree{"inner/"}));
  EXPECT_EQ(Contents(outside), (Tree{"important.doc", "deeper/", "deeper/more.doc"}));
  EXPECT_TRUE(fs::exists(OnDriveC("single.doc")));
}

// A link with a kept name is an entry with a kept name: it stays.
TEST_F(CleanTargetFolderTest, LinkWithKeptNameStays) {
  Plant({});
  fs::create_symlink(OnDriveC("elsewhere.ini"), Product("set.ini"));
  EXPECT_TRUE(CleanTargetFolder(kProductFolder, false));
  EXPECT_EQ(Contents(Product()), (Tree{"set.ini@"}));
}

}  // namespace
