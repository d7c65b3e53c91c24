// Shared helpers of the toolkit tests: the fixture skin and a window that records what it hears.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_resources.h"
#include "toolkit/skin/resource_table.h"
#include "toolkit/skin/skin_store.h"
#include "toolkit/window/window.h"

namespace toolkit_test {

// The plain colours of the fixture skin's pictures, as pixels (0xAARRGGBB).
inline constexpr std::uint32_t kRed = 0xFFFF0000;
inline constexpr std::uint32_t kGreen = 0xFF00FF00;
inline constexpr std::uint32_t kBlue = 0xFF0000FF;
inline constexpr std::uint32_t kGrey = 0xFF808080;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Registers the fixture skin as the program's resources and makes it the skin archive.
inline void UseFixtureSkin() {
  toolkit::SetProgramResources(&FixtureResources());
  toolkit::SkinStore::Instance().OpenResourceArchive(toolkit::kSkinResourceType, 151);
}

class RecordingWindow : public toolkit::Window {
 public:
  explicit RecordingWindow(std::string file) : file_(std::move(file)) {}
  std::string SkinFile() const override { return file_; }
  void Notify(const toolkit::Notification& n) override {
    notes.push_back(n.type + ":" + n.SenderName());
  }
  bool OnDefaultKey(toolkit::Key key) override {
    default_keys.push_back(key);
    return key == toolkit::Key::kEscape;
  }
  void OnTimer(int id) override { timers.push_back(id); }
  void OnFinalMessage() override { ++final_messages; }

  std::vector<std::string> notes;
  std::vector<toolkit::Key> default_keys;
  std::vector<int> timers;
  int final_messages = 0;

 private:
  std::string file_;
};

}  // namespace toolkit_test
