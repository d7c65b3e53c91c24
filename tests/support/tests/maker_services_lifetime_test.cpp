// The services' lifetime: stopping ends listeners and stalled connections, and a parent that dies
// without stopping them takes them along.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/maker_services.h"
#include "tests/support/tests/curl_fetch.h"

namespace test_support {
namespace {

using std::chrono::milliseconds;

// Waits until the pred holds or about ten seconds pass; returns whether it held.
template <typename Pred>
bool Eventually(Pred pred) {
  for (int i = 0; i < 1000; ++i) {
    if (pred()) {
      return true;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  return pred();
}

TEST(MakerServicesLifetimeTest, StopClosesTheListeners) {
  MakerServices services;
  ASSERT_TRUE(services.Start()) << services.Error();
  std::string url = services.Url(Listener::kHttp, "/");
  EXPECT_EQ(Fetch(url).code, CURLE_OK);
  services.Stop();
  EXPECT_FALSE(services.Running());
  EXPECT_EQ(services.Port(Listener::kHttp), 0);
  EXPECT_EQ(Fetch(url).code, CURLE_COULDNT_CONNECT);
  services.Stop();  // a second stop does nothing

  // The same instance starts again, with its rules kept.
  ASSERT_TRUE(services.Configure("/again", Rule().Body("back")));
  ASSERT_TRUE(services.Start()) << services.Error();
  EXPECT_EQ(Fetch(services.Url(Listener::kHttp, "/again")).body, "back");
}

TEST(MakerServicesLifetimeTest, StopEndsAStalledConnection) {
  MakerServices services;
  ASSERT_TRUE(services.Start()) << services.Error();
  ASSERT_TRUE(services.Configure("/stall", Rule().Stall()));
  FetchResult result;
  std::string url = services.Url(Listener::kHttp, "/stall");
  std::thread client([&] {
    FetchOptions options;
    options.timeout_ms = 60000;
    result = Fetch(url, options);
  });
  bool stalled = Eventually([&] { return !services.Requests("/stall").empty(); });
  services.Stop();
  client.join();
  ASSERT_TRUE(stalled);
  // The connection ends without an answer, long before the client's own limit.
  EXPECT_EQ(result.code, CURLE_GOT_NOTHING) << curl_easy_strerror(result.code);
}

TEST(MakerServicesLifetimeTest, FixedPortsWaitForServicesThatAreEnding) {
  MakerServices first;
  ASSERT_TRUE(first.Start()) << first.Error();
  int http = first.Port(Listener::kHttp);
  int https = first.Port(Listener::kHttps);

  // The second services find the ports taken until the first ones have ended.
  std::thread stopper([&] { first.Stop(); });
  MakerServices second;
  second.UsePorts(http, https);
  bool started = second.Start();
  stopper.join();
  ASSERT_TRUE(started) << second.Error();
  EXPECT_EQ(second.Port(Listener::kHttp), http);
  EXPECT_EQ(second.Port(Listener::kHttps), https);
  ASSERT_TRUE(second.Configure("/p", Rule().Body("fixed")));
  EXPECT_EQ(Fetch("http://127.0.0.1:" + std::to_string(http) + "/p").body, "fixed");
}

TEST(MakerServicesLifetimeTest, WaitForRequestsSeesRequestsOfAnotherThread) {
  MakerServices services;
  ASSERT_TRUE(services.Start()) << services.Error();
  std::string url = services.Url(Listener::kHttp, "/late?n=");
  std::thread client([&] {
    for (int i = 0; i < 3; ++i) {
      Fetch(url + std::to_string(i));
    }
  });
  auto requests = services.WaitForRequests("/late", 3);
  client.join();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].path, "/late?n=2");
  EXPECT_EQ(services.WaitForRequests("", 3).size(), 3u);
  // Time runs out: what there is comes back.
  EXPECT_EQ(services.WaitForRequests("/never", 1, 50).size(), 0u);
}

TEST(MakerServicesLifetimeTest, ServicesEndWhenTheirParentDies) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    // Never destroyed: this process dies without stopping its services.
    auto* services = new MakerServices;
    std::string answer = "\n";
    if (services->Start()) {
      answer = services->Url(Listener::kHttp, "/") + "\n" + services->Folder();
    }
    ssize_t written = write(fds[1], answer.data(), answer.size());
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string answer;
  char buf[512];
  ssize_t n = 0;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) {
    answer.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  size_t newline = answer.find('\n');
  ASSERT_NE(newline, std::string::npos);
  std::string url = answer.substr(0, newline);
  std::string folder = answer.substr(newline + 1);
  ASSERT_FALSE(url.empty()) << "the child could not start the services";

  EXPECT_TRUE(Eventually([&] { return Fetch(url).code == CURLE_COULDNT_CONNECT; }));
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace test_support
