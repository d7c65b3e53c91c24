// A fresh temporary folder for one test, removed with everything in it when the object goes.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

class TempDir {
 public:
  // Makes a new private folder under $TMPDIR (or /tmp) named "<prefix>-XXXXXX". On failure path()
  // is empty and Valid() is false.
  explicit TempDir(std::string_view prefix = "tessaron-test");
  ~TempDir();
  TempDir(TempDir&& other) noexcept;
  TempDir& operator=(TempDir&& other) noexcept;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool Valid() const { return !path_.empty(); }
  // The folder's absolute path, without a trailing slash.
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string File(std::string_view name) const;

 private:
  void Remove();

  std::string path_;
};

}  // namespace test_support
