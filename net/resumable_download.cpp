// The download loop: one libcurl transfer per try, the answer's headers read as they arrive, the
// body judged at its first byte (status, range, validator), and the decision after each try.
#include "net/resumable_download.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

#include "net/curl_handles.h"
#include "net/proxy_choice.h"
#include "net/tls_trust.h"
#include "util/install_log.h"
#include "util/pause.h"

namespace {

// What the headers of the current answer said. Each status line starts a new answer, so after a
// redirect or an interim answer only the last one counts.
struct Answer {
  long status = 0;
  std::string etag;
  std::string lastModified;
  std::optional<std::uint64_t> length;      // Content-Length
  std::optional<std::uint64_t> rangeStart;  // Content-Range: the part's first byte
  std::optional<std::uint64_t> rangeTotal;  // Content-Range: the whole body's size
};

// Why the body of a try was not taken.
enum class Refusal { kNone, kStatus, kRangeMismatch, kSink };

struct Session {
  DownloadSink* sink = nullptr;
  const std::function<void(int)>* progress = nullptr;
  // The version and size of the body being assembled, from the answer that began it.
  std::string etag;
  std::string lastModified;
  std::optional<std::uint64_t> total;
  int lastPercent = -1;
  // The try in progress.
  std::uint64_t resumeFrom = 0;  // 0: the whole body was asked for
  Answer answer;
  bool bodyStarted = false;
  Refusal refusal = Refusal::kNone;
  std::uint64_t tryBytes = 0;
};

bool IsSuccess(long status) {
  return status >= 200 && status <= 299;
}

// A break of the connection that a later request may get past; not a refusal, a bad certificate
// or a write failure.
bool IsBreak(CURLcode code) {
  switch (code) {
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_COULDNT_CONNECT:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    default:
      return false;
  }
}

std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsHeader(std::string_view name, std::string_view wanted) {
  if (name.size() != wanted.size()) {
    return false;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(name[i]) != lower(wanted[i])) {
      return false;
    }
  }
  return true;
}

// "bytes 300-999/1000" or "bytes */1000".
void ReadContentRange(std::string_view value, Answer& answer) {
  if (value.substr(0, 6) != "bytes ") {
    return;
  }
  value.remove_prefix(6);
  const std::size_t slash = value.find('/');
  if (slash == std::string_view::npos) {
    return;
  }
  answer.rangeTotal = ParseNumber(value.substr(slash + 1));
  const std::size_t dash = value.find('-');
  if (dash != std::string_view::npos && dash < slash) {
    answer.rangeStart = ParseNumber(value.substr(0, dash));
  }
}

std::size_t OnHeader(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* session = static_cast<Session*>(user);
  const std::string_view line = Trim(std::string_view(buffer, size * count));
  if (line.substr(0, 5) == "HTTP/") {
    session->answer = Answer{};
    const std::size_t space = line.find(' ');
    if (space != std::string_view::npos) {
      session->answer.status =
          static_cast<long>(ParseNumber(line.substr(space + 1, 3)).value_or(0));
    }
    return size * count;
  }
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    Answer& answer = session->answer;
    if (IsHeader(name, "ETag")) {
      answer.etag = value;
    } else if (IsHeader(name, "Last-Modified")) {
      answer.lastModified = value;
    } else if (IsHeader(name, "Content-Length")) {
      answer.length = ParseNumber(value);
    } else if (IsHeader(name, "Content-Range")) {
      ReadContentRange(value, answer);
    }
  }
  return size * count;
}

// The answer begins a new body: its validator and size guard the tries that continue it.
void TakeVersion(Session& session) {
  session.etag = session.answer.etag;
  session.lastModified = session.answer.lastModified;
  session.total = session.answer.length;
}

// Judges an answer at the first byte of its body: true when the bytes may be stored.
bool AcceptBody(Session& session) {
  const Answer& answer = session.answer;
  if (!IsSuccess(answer.status)) {
    session.refusal = Refusal::kStatus;  // an error page is never the package
    return false;
  }
  if (session.resumeFrom == 0) {
    if (answer.status == 206) {
      session.refusal = Refusal::kStatus;  // a part that nobody asked for
      return false;
    }
    if (session.sink->Size() > 0 && !session.sink->StartOver()) {
      session.refusal = Refusal::kSink;
      return false;
    }
    TakeVersion(session);
    return true;
  }
  if (answer.status != 206) {
    // The range was ignored, or the body changed and If-Range asked for all of it.
    LogLine("download: the server sent the whole body again; starting over");
    if (!session.sink->StartOver()) {
      session.refusal = Refusal::kSink;
      return false;
    }
    TakeVersion(session);
    return true;
  }
  const bool fits = answer.rangeStart == session.sink->Size() &&
                    (answer.etag.empty() || session.etag.empty() || answer.etag == session.etag) &&
                    (!answer.rangeTotal || !session.total || *answer.rangeTotal == *session.total);
  if (!fits) {
    session.refusal = Refusal::kRangeMismatch;
    return false;
  }
  if (!session.total) {
    session.total = answer.rangeTotal;
  }
  return true;
}

std::size_t OnBody(char* chunk, std::size_t size, std::size_t count, void* user) {
  auto* session = static_cast<Session*>(user);
  const std::size_t n = size * count;
  if (!session->bodyStarted) {
    session->bodyStarted = true;
    if (!AcceptBody(*session)) {
      return 0;  // not the chunk size: libcurl ends the transfer
    }
  }
  if (session->refusal != Refusal::kNone) {
    return 0;
  }
  if (!session->sink->Write(chunk, n)) {
    session->refusal = Refusal::kSink;
    return 0;
  }
  session->tryBytes += n;
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* session = static_cast<Session*>(user);
  const std::uint64_t now = session->sink->Size();
  if (!session->total || *session->total == 0 || now == 0 || !*session->progress) {
    return 0;
  }
  int percent =
      static_cast<int>(static_cast<double>(now) * 100.0 / static_cast<double>(*session->total));
  percent = std::min(percent, 100);
  // After a fresh start the count is lower again; what the user saw stays.
  session->lastPercent = std::max(session->lastPercent, percent);
  (*session->progress)(session->lastPercent);
  return 0;
}

// The If-Range value: a strong entity tag, else the date (a weak tag may not guard a range).
std::string Validator(const Session& session) {
  if (!session.etag.empty() && session.etag.rfind("W/", 0) != 0) {
    return session.etag;
  }
  return session.lastModified;
}

struct TryResult {
  CURLcode code = CURLE_OK;
  std::string error;  // libcurl's words for a failure
};

TryResult PerformTry(const std::string& url, Session& session) {
  session.answer = Answer{};
  session.bodyStarted = false;
  session.refusal = Refusal::kNone;
  session.tryBytes = 0;

  // Declared before the handle, so they outlive it: libcurl may use both until it is cleaned up.
  char errorText[CURL_ERROR_SIZE] = {};
  CurlList headers;
  CurlEasy handle(curl_easy_init());
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &session);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &session);
  ApplyRedirectPolicy(h, url);
  ApplyTrust(h, std::string());
  ApplySystemProxy(h, url);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 3000L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE, 120L);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL, 60L);
  // No limit on the whole transfer, so a slow download of a large package is never cut off; but
  // a peer that keeps the connection alive and sends nothing for two minutes ends the try.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &session);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  if (session.resumeFrom > 0) {
    for (const std::string& line : {"Range: bytes=" + std::to_string(session.resumeFrom) + "-",
                                    "If-Range: " + Validator(session)}) {
      curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
      if (grown != nullptr) {
        headers.release();
        headers.reset(grown);
      }
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  }

  const auto begin = std::chrono::steady_clock::now();
  TryResult result;
  result.code = curl_easy_perform(h);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - begin)
                      .count();
  if (result.code != CURLE_OK) {
    result.error = curl_easy_strerror(result.code);
    if (errorText[0] != '\0') {
      result.error += std::string(" (") + errorText + ")";
    }
  }
  std::string line = "GET " + url;
  if (session.resumeFrom > 0) {
    line += " from byte " + std::to_string(session.resumeFrom);
  }
  line += ": status " + std::to_string(session.answer.status) + ", " +
          std::to_string(session.tryBytes) + " bytes stored, " + std::to_string(ms) + " ms";
  if (result.code != CURLE_OK && session.refusal == Refusal::kNone) {
    line += "; failed: " + result.error;
  }
  LogLine(line);
  return result;
}

int Fail(Session& session, const std::string& why) {
  session.sink->Discard();
  LogLine("download failed: " + why);
  return -1;
}

}  // namespace

int RunResumableDownload(const std::string& url, DownloadSink& sink,
                         const std::function<void(int)>& progress) {
  Session session;
  session.sink = &sink;
  session.progress = &progress;
  for (int retries = 0;; ++retries) {
    const TryResult attempt = PerformTry(url, session);
    if (attempt.code == CURLE_OK) {
      const bool partAsked = session.resumeFrom > 0;
      if (!IsSuccess(session.answer.status) || (session.answer.status == 206 && !partAsked) ||
          (!session.bodyStarted && partAsked)) {
        // An error page without a body, or no part where one was asked for.
        std::fprintf(stderr, "download failed: the server answered with status %ld\n",
                     session.answer.status);
        return Fail(session, "status " + std::to_string(session.answer.status));
      }
      return 0;
    }
    std::string why;
    switch (session.refusal) {
      case Refusal::kStatus:
        std::fprintf(stderr, "download failed: the server answered with status %ld\n",
                     session.answer.status);
        return Fail(session, "status " + std::to_string(session.answer.status) + " is no package");
      case Refusal::kSink:
        std::fprintf(stderr, "download failed: the file cannot be written\n");
        return Fail(session, "the file cannot be written");
      case Refusal::kRangeMismatch:
        why = "the server's part does not continue the body";
        break;
      case Refusal::kNone:
        why = attempt.error;
        break;
    }
    const bool canContinue =
        session.refusal == Refusal::kRangeMismatch || (IsBreak(attempt.code) && sink.Size() > 0);
    if (!canContinue || retries == kDownloadResumes) {
      std::fprintf(stderr, "curl_easy_perform() failed: %s\n", attempt.error.c_str());
      return Fail(session, why + (canContinue ? " (no tries left)" : ""));
    }
    const int pause = kFirstResumePauseMs << retries;
    const std::string validator = Validator(session);
    if (session.refusal == Refusal::kNone && !validator.empty()) {
      session.resumeFrom = sink.Size();
      LogLine("download broke after " + std::to_string(sink.Size()) + " bytes (" + why +
              "); resuming from there in " + std::to_string(pause) + " ms, if the body is still " +
              LogQuote(validator) + " (retry " + std::to_string(retries + 1) + " of " +
              std::to_string(kDownloadResumes) + ")");
    } else {
      session.resumeFrom = 0;
      LogLine("download broke after " + std::to_string(sink.Size()) + " bytes (" + why +
              "); starting over in " + std::to_string(pause) + " ms" +
              (validator.empty() ? ", the answer named no version to continue" : "") + " (retry " +
              std::to_string(retries + 1) + " of " + std::to_string(kDownloadResumes) + ")");
    }
    Pause(pause);
  }
}
