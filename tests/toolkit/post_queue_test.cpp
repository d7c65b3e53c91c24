// Work handed to a window's thread from a worker: every item arrives, in the order it was made,
// and runs on the window's thread; work for a destroyed window is dropped safely.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "window_fixture.h"

namespace toolkit {
namespace {

using HandOver = toolkit_test::HeadlessWindowTest;

// The items touch the vector and the flag without a lock, which works because they run only on the
// thread in RunMessageLoop; the worker itself does nothing but post.
TEST_F(HandOver, ManyItemsFromAWorkerArriveInOrderNoneLost) {
  Open("interact.xml");
  constexpr int kItems = 20000;
  std::vector<int> seen;
  seen.reserve(kItems);
  std::thread::id ui = std::this_thread::get_id();
  bool all_on_ui = true;
  std::thread worker([&] {
    for (int i = 0; i < kItems; ++i) {
      // The index is copied because the loop has moved on by the time the item runs. The rest is
      // captured by reference and outlives the loop.
      W().Post([&, i] {
        seen.push_back(i);
        all_on_ui = all_on_ui && std::this_thread::get_id() == ui;
        if (i == kItems - 1)
          PostQuit(7);
      });
    }
  });
  EXPECT_EQ(RunMessageLoop(), 7);
  // A thread must be joined before its object is destroyed, or the program terminates.
  worker.join();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kItems));
  for (int i = 0; i < kItems; ++i)
    ASSERT_EQ(seen[static_cast<size_t>(i)], i);
  EXPECT_TRUE(all_on_ui);
}

TEST_F(HandOver, TwoWorkersKeepTheirOwnOrder) {
  Open("interact.xml");
  constexpr int kItems = 5000;
  std::vector<int> seen[2];
  int done = 0;
  auto work = [&](int w) {
    for (int i = 0; i < kItems; ++i) {
      W().Post([&, w, i] {
        seen[w].push_back(i);
        // Both last items must have run before the loop quits. Order between the two workers is
        // left open.
        if (i == kItems - 1 && ++done == 2)
          PostQuit(0);
      });
    }
  };
  std::thread a(work, 0);
  std::thread b(work, 1);
  EXPECT_EQ(RunMessageLoop(), 0);
  a.join();
  b.join();
  for (auto& s : seen) {
    ASSERT_EQ(s.size(), static_cast<size_t>(kItems));
    for (int i = 0; i < kItems; ++i)
      ASSERT_EQ(s[static_cast<size_t>(i)], i);
  }
}

TEST_F(HandOver, WorkPostedBeforeCreationArrivesAfterAndWorkForADestroyedWindowIsDropped) {
  toolkit_test::UseFixtureSkin();
  SetBackend(&backend_);
  toolkit_test::RecordingWindow window("interact.xml");
  std::vector<int> seen;
  window.Post([&] { seen.push_back(1); });
  // Nothing is runnable yet: the item waits until the window is created.
  EXPECT_EQ(backend_.RunPending(), 0);
  ASSERT_TRUE(window.Create("W", "w", kStyleNormal));
  window.Post([&] { seen.push_back(2); });
  backend_.RunPending();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  window.Post([&] { seen.push_back(3); });
  // The third item is already queued when the window goes, so the next run must skip it.
  window.Destroy();
  backend_.RunPending();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace toolkit
