// Downloads that break and continue, against the loopback maker services: range requests guarded
// by the first answer's validator, servers that ignore ranges or whose body changed, the limit of
// three retries with growing pauses, and the package download's SHA-256 check, taken while the
// bytes arrive, across such breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "net/http_client.h"
#include "platform/files.h"
#include "platform/owned_file.h"
#include "platform/sha256.h"
#include "tests/net/download_fixture.h"

namespace {

constexpr std::size_t kBodySize = 200000;
// The multiplication comes first so that the integer division loses nothing: 200000 * 3 / 10 is
// 60000, whereas 3 / 10 on its own would be 0.
constexpr long long kThirty = kBodySize * 3 / 10;
constexpr long long kTen = kBodySize / 10;

// The bytes depend only on their position, so repeated calls return the same body, and a part
// stored at the wrong offset shows up in the comparison.
std::string Body() {
  std::string bytes(kBodySize, '\0');
  for (std::size_t i = 0; i < kBodySize; ++i) {
    // The cast keeps bits 13 to 20 of the product, which are the same for a 32-bit and a 64-bit
    // size_t. For i = 1 the shift gives 324027, whose low byte is 187.
    bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  }
  return bytes;
}

std::string Sha256Of(const std::string& bytes) {
  platform::Sha256 digest;
  digest.Update(bytes.data(), bytes.size());
  return digest.FinishHex();
}

class ResumedDownloadTest : public DownloadFixture {
 protected:
  void SetUp() override { DownloadFixture::SetUp(); }
  std::string Url() const { return Services().Url(Listener::kHttps, "/pkg.zip"); }
  // One fixture object serves all rows of a table, so each row starts here. Otherwise the pauses
  // and requests of earlier rows would be counted again, and progress would seem to fall from 85
  // back to a low value.
  void Reset() {
    progress_.clear();
    pauses_.clear();
    Services().ClearRequests();
  }
};

TEST_F(ResumedDownloadTest, BreaksAreBridgedByGuardedRanges) {
  const std::string body = Body();
  const Rule full = Rule().Body(body);
  const Rule cut = Rule().Body(body).DropAfter(kThirty);
  // DropAfter counts the bytes of its own answer, not of the whole body: after a cut at 60000,
  // this rule ends the next part 20000 bytes later, at 80000.
  const Rule cutSooner = Rule().Body(body).DropAfter(kTen);
  struct Case {
    const char* what;
    std::vector<Rule> answers;
    int result;
    std::vector<int> pauses;
    // The Range and If-Range headers of each request ("" when absent); "{etag}" and "{date}" are
    // the first answer's validators.
    std::vector<std::pair<std::string, std::string>> asked;
  };
  const std::string from30 = "bytes=" + std::to_string(kThirty) + "-";
  const std::string from60 = "bytes=" + std::to_string(2 * kThirty) + "-";
  const std::string from40 = "bytes=" + std::to_string(kThirty + kTen) + "-";
  const std::string from50 = "bytes=" + std::to_string(kThirty + 2 * kTen) + "-";
  // Answers are used up one per request. In "drop four times" the client holds 60000, 80000,
  // 100000 and then 120000 bytes; the three pauses are spent by then, so the fifth answer is never
  // asked for. Where the server ignores ranges or its validator changed, the second request still
  // carries a range, and the whole body that comes back replaces what was held.
  const Case cases[] = {
      {"drop after 30% once", {cut, full}, 0, {1000}, {{"", ""}, {from30, "{etag}"}}},
      {"drop twice",
       {cut, cut, full},
       0,
       {1000, 2000},
       {{"", ""}, {from30, "{etag}"}, {from60, "{etag}"}}},
      {"drop four times",
       {cut, cutSooner, cutSooner, cutSooner, full},
       -1,
       {1000, 2000, 4000},
       {{"", ""}, {from30, "{etag}"}, {from40, "{etag}"}, {from50, "{etag}"}}},
      {"server without ranges",
       {Rule(cut).Ranges(false), Rule(full).Ranges(false)},
       0,
       {1000},
       {{"", ""}, {from30, "{etag}"}}},
      {"validator changed between tries: start over",
       {Rule(cut).Validator("changing"), Rule(full).Validator("changing")},
       0,
       {1000},
       {{"", ""}, {from30, "{etag}"}}},
      {"only a date to guard the range",
       {Rule(cut).Validator("last_modified"), Rule(full).Validator("last_modified")},
       0,
       {1000},
       {{"", ""}, {from30, "{date}"}}},
      {"no validator: start over without a range",
       {Rule(cut).Validator("none"), Rule(full).Validator("none")},
       0,
       {1000},
       {{"", ""}, {"", ""}}},
      {"broken before any data: no retry", {Rule(cut).DropAfter(0), full}, -1, {}, {{"", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    ASSERT_TRUE(Services().Configure("/pkg.zip", c.answers));
    // A file left by the row before could pass for this row's result, or make a failed download
    // look as if it had kept its partial file.
    platform::DeleteFile("C:\\pkg.zip");
    EXPECT_EQ(HttpClient::DownloadFile(Url(), "C:\\pkg.zip"), c.result);
    const std::optional<std::string> stored = platform::ReadWholeFile("C:\\pkg.zip");
    if (c.result == 0) {
      ASSERT_TRUE(stored.has_value());
      // Comparing inside EXPECT_TRUE keeps a failure from printing 200000 bytes of binary; the
      // size is printed instead.
      EXPECT_TRUE(*stored == body) << stored->size() << " bytes";
    } else {
      EXPECT_FALSE(stored.has_value()) << "the partial file never survives a failed download";
    }
    EXPECT_EQ(pauses_, c.pauses);
    // This holds for the rows that start over too: progress may stand still while bytes are
    // fetched again, but it may not drop.
    EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end())) << "progress went back";
    if (c.result == 0) {
      ASSERT_FALSE(progress_.empty());
      // A finished download ends at 85, not at 100.
      EXPECT_EQ(progress_.back(), 85);
    }

    const auto requests = Services().Requests("/pkg.zip");
    // This has to stop the test on a mismatch, because the loop below indexes c.asked by request
    // number.
    ASSERT_EQ(requests.size(), c.asked.size());
    const auto header = [&](std::size_t i, const char* name) {
      return requests[i].Header(name).value_or("");
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(header(i, "Range"), c.asked[i].first);
      const std::string& guard = c.asked[i].second;
      const std::string ifRange = header(i, "If-Range");
      if (guard.empty()) {
        EXPECT_EQ(ifRange, "");
      } else if (guard == "{etag}") {
        // A strong tag opens with a quotation mark, so a weak one, which opens with W/, would fail
        // here.
        EXPECT_EQ(ifRange.substr(0, 1), "\"") << ifRange;
        // The server makes up the tag, so the test cannot name it; later requests are compared
        // with the first one that carried a guard.
        EXPECT_EQ(ifRange, header(1, "If-Range")) << "the first answer's ETag guards every try";
      } else {
        EXPECT_NE(ifRange.find(" GMT"), std::string::npos) << ifRange;
      }
    }
  }
}

// A part continues the body only when it carries the tag that began it, character for character
// (letter case included; a weak tag is another tag), and starts at the bytes held of a body of the
// same size. Here the body may have changed on a server that ignores If-Range and sends the new
// body's part: that part is refused and the new body fetched whole.
TEST_F(ResumedDownloadTest, APartIsTakenOnlyWhenItContinuesTheBody) {
  const std::string body = Body();
  std::string changed = body;
  // Reversing keeps the size, so neither length nor offset tells the two bodies apart, only the
  // content does.
  std::reverse(changed.begin(), changed.end());
  const std::string tag = "\"5d41402abc4b2a76\"";
  // Positions 0 and 17 of the tag are its quotation marks, so 1, 8 and 16 used below are the
  // first, a middle and the last digit.
  const auto tagWith = [&tag](std::size_t at, char c) {
    std::string other = tag;
    other[at] = c;
    return other;
  };
  // The part of `from` that begins at `start`, in a 206 answer.
  const auto part = [](const std::string& from, const std::string& etag, long long start,
                       long long total) {
    // For start 60000 and total 200000 the header reads "bytes 60000-199999/200000". The total is
    // only what the header claims: with size + 1 the bytes sent are the same as without it.
    return Rule()
        .Status(206)
        .Header("ETag", etag)
        .Header("Content-Range", "bytes " + std::to_string(start) + "-" +
                                     std::to_string(total - 1) + "/" + std::to_string(total))
        .Body(from.substr(static_cast<std::size_t>(start)));
  };
  const long long size = kBodySize;
  const std::string from30 = "bytes=" + std::to_string(kThirty) + "-";
  struct Case {
    const char* what;
    Rule part;
    bool taken;
  };
  // In the last two rows the tag is the right one, so only Content-Range shows that the part does
  // not fit.
  const Case cases[] = {
      {"the same tag: the body did not change", part(body, tag, kThirty, size), true},
      {"the tag's last character differs", part(changed, tagWith(16, '7'), kThirty, size), false},
      {"a middle character differs", part(changed, tagWith(8, 'b'), kThirty, size), false},
      {"the first character differs", part(changed, tagWith(1, '6'), kThirty, size), false},
      {"the tag in capitals", part(changed, "\"5D41402ABC4B2A76\"", kThirty, size), false},
      {"the tag with one more character", part(changed, "\"5d41402abc4b2a760\"", kThirty, size),
       false},
      {"the same tag, weak", part(changed, "W/" + tag, kThirty, size), false},
      {"the part starts a byte later", part(changed, tag, kThirty + 1, size), false},
      {"the whole is a byte longer", part(changed, tag, kThirty, size + 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // The third answer is reached only when the part is refused.
    ASSERT_TRUE(Services().Configure(
        "/pkg.zip", {Rule().Body(body).DropAfter(kThirty).Header("ETag", tag), c.part,
                     Rule().Body(changed).Header("ETag", tagWith(16, '7'))}));
    platform::DeleteFile("C:\\pkg.zip");
    EXPECT_EQ(HttpClient::DownloadFile(Url(), "C:\\pkg.zip"), 0);
    EXPECT_TRUE(platform::ReadWholeFile("C:\\pkg.zip") == (c.taken ? body : changed));
    // A refused part costs a retry like a break does, hence the second, longer pause.
    EXPECT_EQ(pauses_, (c.taken ? std::vector<int>{1000} : std::vector<int>{1000, 2000}));
    // The Range and If-Range of each request: a refused part is followed by the whole new body.
    std::vector<std::pair<std::string, std::string>> asked;
    for (const auto& request : Services().Requests("/pkg.zip")) {
      asked.emplace_back(request.Header("Range").value_or(""),
                         request.Header("If-Range").value_or(""));
    }
    std::vector<std::pair<std::string, std::string>> expected = {{"", ""}, {from30, tag}};
    if (!c.taken) {
      // Once a part is refused, the held bytes are given up, so the next request has neither Range
      // nor If-Range.
      expected.emplace_back("", "");
    }
    EXPECT_EQ(asked, expected);
  }
}

TEST_F(ResumedDownloadTest, PackageDigestIsCheckedAcrossBreaks) {
  const std::string body = Body();
  const std::string good = Sha256Of(body);
  // A well-formed digest of other text, so that the row fails on the comparison and not on the
  // digest's form.
  const std::string other = Sha256Of("something else");
  const Rule full = Rule().Body(body);
  const Rule cut = Rule().Body(body).DropAfter(kThirty);
  struct Case {
    const char* what;
    std::vector<Rule> answers;
    std::string digest;
    int result;
  };
  // After a fresh start the digest must begin again as well: the 60000 bytes of the first try plus
  // the full body would otherwise hash as 260000 bytes and never match. The 404 row sends the
  // right bytes with the right digest, so the status alone must refuse it.
  const Case cases[] = {
      {"no digest announced", {full}, "", 0},
      {"digest matches", {full}, good, 0},
      {"digest matches across a resumed break", {cut, cut, full}, good, 0},
      {"digest matches after a fresh start",
       {Rule(cut).Ranges(false), Rule(full).Ranges(false)},
       good,
       0},
      {"digest does not match", {full}, other, -1},
      {"an error page is refused before its digest counts",
       {Rule().Status(404).Body(body)},
       good,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    ASSERT_TRUE(Services().Configure("/pkg.zip", c.answers));
    const std::string path = platform::TempFolder() + "package.zip";
    platform::DeleteFile(path);
    platform::OwnedFile file = platform::OwnedFile::CreateNew(path);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(HttpClient::DownloadFile(Url(), file, c.digest), c.result);
    // On failure this overload empties the caller's file but leaves it in place, unlike the
    // overload taking a path, which leaves no file.
    EXPECT_EQ(file.Size(), c.result == 0 ? body.size() : 0u);
    // A missing file would read as no value, which differs from "", so this also proves that the
    // file still exists.
    EXPECT_TRUE(platform::ReadWholeFile(path) == (c.result == 0 ? body : ""));
    EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
    file.Remove();  // (the temporary folder on Windows is the machine's own)
  }
}

}  // namespace
