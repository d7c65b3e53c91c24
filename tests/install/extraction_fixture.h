// Test fixture for package extraction: a fresh system root with a product folder and a sentinel
// folder beside it, and an extraction that proves nothing outside the product folder changed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "install/package_extractor.h"
#include "platform/posix/system_root.h"
#include "tests/support/file_bytes.h"
#include "tests/support/posix/tree_snapshot.h"
#include "tests/support/system_root_fixture.h"
#include "zip_builder.h"

namespace extraction_test {

namespace fs = std::filesystem;
using test_zip::Entry;

inline constexpr char kProduct[] = "C:\\Program Files (x86)\\Tessaron Pellomar Transfer";
inline constexpr char kPackage[] = "C:\\package.zip";

inline test_zip::Entry File(std::string name, std::string data) {
  Entry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

class ExtractionFixture : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    platform::posix::SystemRoot();  // the skeleton first, so snapshots compare like with like
    product_ = OnDriveC("Program Files (x86)/Tessaron Pellomar Transfer");
    ASSERT_TRUE(fs::create_directories(product_));
    ASSERT_TRUE(fs::create_directories(OnDriveC("Program Files (x86)/Sentinel/inner")));
    ASSERT_TRUE(test_support::WriteFile(OnDriveC("Program Files (x86)/Sentinel/victim.txt"), "v"));
  }

  // Extracts `entries` packed as an archive; compares what lies outside the product folder
  // before and after.
  bool Extract(const std::vector<Entry>& entries) {
    return ExtractBytes(test_zip::BuildZip(entries));
  }

  bool ExtractBytes(const std::string& archive) {
    EXPECT_TRUE(test_support::WriteFile(OnDriveC("package.zip"), archive));
    const auto before = Outside();
    const bool result = PackageExtractor().Extract(kPackage, kProduct);
    EXPECT_EQ(Outside(), before) << "something was written outside the product folder";
    EXPECT_FALSE(fs::exists(fs::path(Root()).parent_path() / "escaped.txt"));
    return result;
  }

  std::map<std::string, std::string> Outside() const {
    return test_tree::Snapshot(Root(), product_);
  }
  std::string Tree() const { return test_tree::Listing(product_); }
  std::string Sentinel(const std::string& name) const {
    return OnDriveC("Program Files (x86)/Sentinel/" + name);
  }

  std::string product_;
};

}  // namespace extraction_test
