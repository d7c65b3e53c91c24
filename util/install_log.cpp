// The installation log over a file that the run made exclusively under a fresh name.
#include "util/install_log.h"

#include <cstdio>
#include <mutex>

#include "platform/files.h"
#include "platform/owned_file.h"
#include "util/calendar_clock.h"

namespace {

// A log name is tried with counters up to this before the run goes without a log.
constexpr int kMaxCounter = 1000;

struct LogState {
  std::mutex mutex;
  platform::OwnedFile file;
  std::string lastPath;  // the log opened last, open or not
};

LogState& State() {
  static LogState state;
  return state;
}

// "20250115" and "2025-01-15 12:00:00.123" of a calendar time, in UTC.
struct Stamps {
  std::string date;
  std::string time;
};

Stamps StampsOf(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto day = floor<days>(when);
  const year_month_day ymd(day);
  const hh_mm_ss clock(floor<milliseconds>(when - day));
  const int y = static_cast<int>(ymd.year());
  const unsigned m = static_cast<unsigned>(ymd.month());
  const unsigned d = static_cast<unsigned>(ymd.day());
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02u%02u", y, m, d);
  char time[32];
  std::snprintf(
      time, sizeof time, "%04d-%02u-%02u %02ld:%02ld:%02ld.%03ld", y, m, d,
      static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
      static_cast<long>(clock.seconds().count()), static_cast<long>(clock.subseconds().count()));
  return {date, time};
}

}  // namespace

std::string OpenInstallLog(const std::string& folder) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  state.file.Close();
  const std::string date = StampsOf(CalendarTime()).date;
  for (int counter = 1; counter <= kMaxCounter; ++counter) {
    const std::string path =
        folder + "tessaron-setup-" + date + "-" + std::to_string(counter) + ".log";
    // Exclusive creation: a name that is taken (an earlier log, or anything planted there) is
    // never written; the next counter is tried.
    state.file = platform::OwnedFile::CreateNew(path);
    if (state.file.IsOpen()) {
      state.lastPath = path;
      return path;
    }
  }
  return "";
}

namespace {

// One stamped line; line breaks in `text` become blanks.
std::string LineOf(std::string_view text) {
  std::string line = StampsOf(CalendarTime()).time + "  ";
  line.reserve(line.size() + text.size() + 1);
  for (const char c : text) {
    line += c == '\n' || c == '\r' ? ' ' : c;
  }
  line += '\n';
  return line;
}

}  // namespace

void LogLine(std::string_view text) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  if (!state.file.IsOpen()) {
    return;
  }
  const std::string line = LineOf(text);
  state.file.Append(line.data(), line.size());
}

void LogLineAfterRun(std::string_view text) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  const std::string line = LineOf(text);
  if (state.file.IsOpen()) {
    state.file.Append(line.data(), line.size());
  } else if (!state.lastPath.empty()) {
    platform::AppendToFile(state.lastPath, line);
  }
}

void CloseInstallLog() {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  state.file.Close();
}

std::string LogQuote(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (u < 0x20 || u == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", u);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}
