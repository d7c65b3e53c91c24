// The digests a version answer may announce for the package, at their edges, and what a run does
// with each: shared by the run of the controller on Linux and the Windows build's run under Wine.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

struct AnnouncedDigestCase {
  std::string what;
  std::string sha256;  // the answer's "sha256" field
  bool fallbackUsed;   // the answered package is refused and the built-in URL's is installed
  std::vector<std::string> logged;  // what the installation log says about it
};

// A successful answer of the version endpoint that announces `sha256` for the package at `durl`.
inline std::string DigestVersionAnswer(const std::string& durl, const std::string& version,
                                       const std::string& sha256) {
  return R"({"code":0,"durl":")" + durl + R"(","newver":")" + version + R"(","sha256":")" + sha256 +
         R"("})";
}

// The cases for a package whose SHA-256 is `digest` (64 lower-case hexadecimal digits). All 64
// digits count, and only their value: "A" is "a". A field that is not exactly 64 hexadecimal
// digits is no digest at all; it is ignored, and the package is taken unchecked, as without one.
inline std::vector<AnnouncedDigestCase> AnnouncedDigestCases(const std::string& digest) {
  const auto capitals = [](std::string text) {
    for (char& c : text) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
  };
  // The digest with the digit at `at` replaced by another.
  const auto changed = [&digest](std::size_t at) {
    std::string text = digest;
    text[at] = text[at] == '0' ? '1' : '0';
    return text;
  };
  const std::vector<std::string> matches = {"SHA-256 matches the version answer"};
  const std::vector<std::string> refused = {"digest mismatch", "download from the built-in URL"};
  const std::vector<std::string> ignored = {"(not 64 hexadecimal digits: ignored)",
                                            ", no digest announced"};
  return {
      {"the package's digest", digest, false, matches},
      {"the package's digest in capitals", capitals(digest), false, matches},
      {"only the last digit differs", changed(63), true, refused},
      {"only a middle digit differs", changed(31), true, refused},
      {"only the first digit differs", changed(0), true, refused},
      {"in capitals, only the last digit differs", capitals(changed(63)), true, refused},
      {"63 digits: the last one missing", digest.substr(0, 63), false, ignored},
      {"65 digits: one more at the end", digest + "0", false, ignored},
      {"no hexadecimal digit in the last place", digest.substr(0, 63) + "g", false, ignored},
      {"surrounded by blanks", " " + digest + " ", false, ignored},
  };
}
