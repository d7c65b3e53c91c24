// The version query and the statistics reports against the loopback maker services: the answers
// that count as success, the package URLs that are accepted, and the exact request bodies.
#include <gtest/gtest.h>

#include "net/install_reports.h"
#include "net/version_query.h"
#include "tests/support/services_fixture.h"

namespace {

using ServiceReports = ServicesFixture;

TEST_F(ServiceReports, VersionAnswers) {
  // Package URLs are accepted only with https and this host; the rows build good ones from this
  // prefix and bad ones by breaking one part of it.
  const std::string dl = "https://" + Endpoints().downloadHost;
  struct Case {
    const char* what;
    std::string answer;
    int status;
    int result;
    std::string url;      // after the call (starts as "before")
    std::string version;  // after the call (starts as "6.70.109")
  };
  // Success hangs on the exact text "code":0 followed by a comma. A blank, quotes, a second zero
  // or a closing brace there gives 1 and leaves both outputs alone. After success both outputs are
  // overwritten, and a refused or missing URL becomes empty while the result is still 0, so
  // callers must check the URL as well as the result.
  const Case cases[] = {
      {"success", R"({"code":0,"durl":")" + dl + R"(/p/7.zip","newver":"7.1.2"})", 200, 0,
       dl + "/p/7.zip", "7.1.2"},
      {"status not judged", R"({"code":0,"durl":")" + dl + R"(/a.zip","newver":"8"})", 500, 0,
       dl + "/a.zip", "8"},
      {"code then brace", R"({"code":0})", 200, 1, "before", "6.70.109"},
      {"blank before code", R"({"code": 0,"durl":")" + dl + R"(/a.zip","newver":"8"})", 200, 1,
       "before", "6.70.109"},
      {"quoted code", R"({"code":"0","durl":")" + dl + R"(/a.zip","newver":"8"})", 200, 1, "before",
       "6.70.109"},
      {"doubled zero", R"({"code":00,"newver":"8"})", 200, 1, "before", "6.70.109"},
      {"other code", R"({"code":1,"newver":"8"})", 200, 1, "before", "6.70.109"},
      {"empty answer", "", 200, 1, "before", "6.70.109"},
      {"missing newver", R"({"code":0,"durl":")" + dl + R"(/a.zip"})", 200, 0, dl + "/a.zip", ""},
      {"empty newver", R"({"code":0,"durl":")" + dl + R"(/a.zip","newver":""})", 200, 0,
       dl + "/a.zip", ""},
      {"escaped slashes",
       R"({"code":0,"durl":"https:\/\/)" + Endpoints().downloadHost + R"(\/a.zip","newver":"9"})",
       200, 0, "", "9"},
      {"other host", R"({"code":0,"durl":"https://elsewhere.example/a.zip","newver":"9"})", 200, 0,
       "", "9"},
      {"http scheme",
       R"({"code":0,"durl":"http://)" + Endpoints().downloadHost + R"(/a.zip","newver":"9"})", 200,
       0, "", "9"},
      {"missing durl", R"({"code":0,"newver":"9"})", 200, 0, "", "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Services().Configure("/getversion", Rule().Status(c.status).Body(c.answer)));
    Services().ClearRequests();
    // These starting values differ from what the answers hold, so an output left untouched can be
    // told from one set to empty.
    std::string url = "before";
    std::string version = "6.70.109";
    EXPECT_EQ(QueryVersion(url, version), c.result);
    EXPECT_EQ(url, c.url);
    EXPECT_EQ(version, c.version);

    const auto requests = Services().Requests("/getversion");
    ASSERT_EQ(requests.size(), 1u);
    // The query itself goes over the plain listener, although the package URL it brings back must
    // be https.
    EXPECT_EQ(requests[0].listener, "http");
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "en=en&myver=0.0.0&sysver=win");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  }
}

TEST_F(ServiceReports, VersionAnswerDigest) {
  const std::string lower = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  std::string upper = lower;
  for (char& c : upper) {
    // toupper is defined only for unsigned char values and EOF, hence the inner cast before the
    // call.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  struct Case {
    const char* what;
    std::string field;  // the "sha256" member, or empty for none
    std::string digest;
  };
  // Each bad row breaks one rule: dropping the first digit leaves 63, adding a 0 makes 65, and
  // swapping the first digit for a final g keeps 64 characters with one that is not hexadecimal. A
  // bad digest does not fail the query, it only comes back empty.
  const Case cases[] = {
      {"lower case", R"("sha256":")" + lower + R"(")", lower},
      {"upper case, taken in lower case", R"("sha256":")" + upper + R"(")", lower},
      {"no field", "", ""},
      {"63 digits: ignored", R"("sha256":")" + lower.substr(1) + R"(")", ""},
      {"65 digits: ignored", R"("sha256":")" + lower + R"(0")", ""},
      {"not hexadecimal: ignored", R"("sha256":")" + lower.substr(1) + R"(g")", ""},
      {"empty: ignored", R"("sha256":"")", ""},
  };
  const std::string durl = "https://" + Endpoints().downloadHost + "/p/7.zip";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The comma is added only together with a field, so the row without one still sends
    // well-formed JSON.
    const std::string answer = R"({"code":0,"durl":")" + durl + R"(","newver":"7.1")" +
                               (c.field.empty() ? "" : "," + c.field) + "}";
    ASSERT_TRUE(Services().Configure("/getversion", Rule().Body(answer)));
    std::string url;
    std::string version;
    std::string digest = "before";
    EXPECT_EQ(QueryVersion(url, version, digest), 0);
    EXPECT_EQ(url, durl);
    EXPECT_EQ(version, "7.1");
    EXPECT_EQ(digest, c.digest);
  }
  // A failed query leaves the digest as it was.
  ASSERT_TRUE(Services().Configure("/getversion", Rule().Body(R"({"code":1,})")));
  std::string url;
  std::string version;
  std::string digest = "before";
  // Unlike a successful answer without a usable digest, which clears the output, a failed query
  // must not touch it.
  EXPECT_EQ(QueryVersion(url, version, digest), 1);
  EXPECT_EQ(digest, "before");
}

TEST_F(ServiceReports, VersionQueryAgainstNoServer) {
  // The port is read while the services still run; once they stop, the query is sent to a port
  // that has just lost its listener.
  const int port = Services().Port(Listener::kHttp);
  Services().Stop();
  Endpoints().versionHost = "127.0.0.1:" + std::to_string(port);
  std::string url = "keep";
  std::string version = "6.70.109";
  EXPECT_EQ(QueryVersion(url, version), 1);
  EXPECT_EQ(url, "keep");
  EXPECT_EQ(version, "6.70.109");
  // The services are started again so that the test leaves them running, as it found them.
  ASSERT_TRUE(Services().Start()) << Services().Error();
}

TEST_F(ServiceReports, StartAndEndReportBodies) {
  struct Case {
    const char* what;
    // The report is wrapped in a function because it must be sent later, and once per answer,
    // after the server has been set up.
    std::function<int()> call;
    const char* path;
    std::string body;
  };
  // The error text is expected exactly as passed, with blanks and brackets not percent-encoded.
  // The arguments 1, "unzip err", 7 and "win" become status=1&tm=7&system=win&error=unzip err, and
  // the language comes last.
  const Case cases[] = {
      {"start", [] { return ReportInstallStart("win"); }, "/install_start", "system=win&lang=it"},
      {"end after a download failure",
       [] { return ReportInstallEnd(1, "it download errorit [file no exist]", 42, "win"); },
       "/install_end",
       "status=1&tm=42&system=win&error=it download errorit [file no exist]&lang=it"},
      {"end after unpacking failed", [] { return ReportInstallEnd(1, "unzip err", 7, "win"); },
       "/install_end", "status=1&tm=7&system=win&error=unzip err&lang=it"},
      {"end after success", [] { return ReportInstallEnd(0, "success", 0, "win"); }, "/install_end",
       "status=0&tm=0&system=win&error=success&lang=it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reports judge the answer as the version query does: code 0 counts only with a comma
    // after it, so {"code":0} gives 1.
    for (const auto& [answer, result] :
         {std::pair<std::string, int>{"{\"code\":0,\"msg\":\"ok\"}", 0},
          {"{\"code\":0}", 1},
          {"{\"code\":3,}", 1}}) {
      ASSERT_TRUE(Services().Configure(c.path, Rule().Body(answer)));
      Services().ClearRequests();
      EXPECT_EQ(c.call(), result) << answer;
      const auto requests = Services().Requests(c.path);
      ASSERT_EQ(requests.size(), 1u);
      // Reports use the TLS listener, unlike the version query.
      EXPECT_EQ(requests[0].listener, "https");
      EXPECT_EQ(requests[0].method, "POST");
      EXPECT_EQ(requests[0].body, c.body);
    }
  }
}

}  // namespace
