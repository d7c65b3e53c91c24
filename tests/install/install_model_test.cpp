// The controller's mapping of download percentages to overall progress values.
#include "install/install.h"

#include <gtest/gtest.h>

#include <thread>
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

// A controller that no window watches has nobody to tell: an empty callable must not throw out of
// the transfer library's progress callback.
TEST(InstallProgress, WithoutCallableNothingHappens) {
  Install& install = Install::Instance();
  install.progressCallback = nullptr;
  EXPECT_NO_THROW(install.OnDownloadProgress(50));
}

// The main window sets the callables on one thread and the download reports on the worker: both
// reach the one controller of the process.
TEST(InstallInstance, IsOneObjectForEveryThread) {
  std::vector<int> values;
  Install::Instance().progressCallback = [&values](int value, const std::string&) {
    values.push_back(value);
  };
  Install* seenByWorker = nullptr;
  std::thread worker([&seenByWorker] {
    seenByWorker = &Install::Instance();
    seenByWorker->OnDownloadProgress(50);
  });
  worker.join();
  EXPECT_EQ(seenByWorker, &Install::Instance());
  EXPECT_EQ(values, std::vector<int>{45});
  Install::Instance().progressCallback = nullptr;
}

}  // namespace
