// The controller's mapping of download percentages to overall progress values.
#include "install/install.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(InstallProgress, PercentMapsIntoFiveToEightyFive) {
  Install& install = Install::Instance();
  std::vector<std::pair<int, std::string>> calls;
  install.progressCallback = [&](int value, const std::string& text) {
    calls.emplace_back(value, text);
  };
  struct Case {
    int percent;
    int value;
  };
  const Case cases[] = {{0, 5}, {1, 5}, {2, 6}, {40, 37}, {50, 45}, {99, 84}, {100, 85}};
  for (const Case& c : cases) {
    calls.clear();
    install.OnDownloadProgress(c.percent);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, c.value) << c.percent << "%";
    EXPECT_EQ(calls[0].second, "");
  }
  install.progressCallback = nullptr;
}

TEST(InstallProgress, WithoutCallableNothingHappens) {
  Install& install = Install::Instance();
  install.progressCallback = nullptr;
  install.OnDownloadProgress(50);  // must neither throw nor crash
  SUCCEED();
}

TEST(InstallInstance, IsOneObject) {
  EXPECT_EQ(&Install::Instance(), &Install::Instance());
}

}  // namespace
