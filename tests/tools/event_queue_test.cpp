// The console front end's hand-over from the installation worker: every notification arrives, in
// the order it was made, also from a worker that pushes as fast as it can.
#include "tools/setup-cli/event_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CliEventQueue, EveryEventArrivesInOrder) {
  EventQueue queue;
  constexpr int kEvents = 20000;
  std::thread worker([&queue] {
    for (int i = 0; i < kEvents; ++i) {
      queue.Push({i % 3 == 0 ? InstallEvent::Kind::kStage : InstallEvent::Kind::kProgress, i});
    }
    queue.Push({InstallEvent::Kind::kFinished, 1});
  });
  int expected = 0;
  for (;;) {
    const InstallEvent event = queue.Pop();
    if (event.kind == InstallEvent::Kind::kFinished) {
      break;
    }
    ASSERT_EQ(event.value, expected);
    ASSERT_EQ(event.kind,
              expected % 3 == 0 ? InstallEvent::Kind::kStage : InstallEvent::Kind::kProgress);
    ++expected;
  }
  worker.join();
  EXPECT_EQ(expected, kEvents);
}

}  // namespace
