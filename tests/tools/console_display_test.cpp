// The console front end's display: a line per stage; on a terminal a bar that shows each stage's
// value and each new progress value (a repeated value is drawn once) and is cleared before a
// stage line; plain lines when the output is not a terminal.
#include "tools/setup-cli/console_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Shown {
  bool stage;  // else a progress value
  int value;
};

Shown Stage(int code) {
  return {true, code};
}
Shown Progress(int value) {
  return {false, value};
}

// What the display writes for the notifications, Finish included.
std::string Output(bool terminal, const std::vector<Shown>& notifications) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  if (out == nullptr) {
    return "<no stream>";
  }
  ConsoleDisplay display(out, terminal);
  for (const Shown& n : notifications) {
    n.stage ? display.ShowStage(n.value) : display.ShowProgress(n.value);
  }
  display.Finish();
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// The bar drawn over the current line: `cells` of 40 filled, then the value.
std::string Bar(int cells, const std::string& percent) {
  return "\r[" + std::string(static_cast<std::size_t>(cells), '#') +
         std::string(static_cast<std::size_t>(40 - cells), '.') + "] " + percent;
}

constexpr char kClearLine[] = "\r\033[K";

TEST(ConsoleDisplay, ShowsStagesAndProgress) {
  struct Case {
    const char* what;
    bool terminal;
    std::vector<Shown> notifications;
    std::string output;
  };
  const Case cases[] = {
      {"a whole installation on a terminal",
       true,
       {Stage(1), Stage(2), Progress(5), Progress(5), Progress(37), Progress(37), Progress(85),
        Stage(3), Stage(4), Stage(5), Stage(10)},
       "stage 1: Started\n" + Bar(0, "  2%") +                                   //
           kClearLine + "stage 2: Downloading the package\n" + Bar(2, "  5%") +  //
           Bar(2, "  5%") + Bar(14, " 37%") + Bar(34, " 85%") +                  //
           kClearLine + "stage 3: Unpacking\n" + Bar(34, " 85%") +               //
           kClearLine + "stage 4: Creating shortcuts\n" + Bar(38, " 95%") +      //
           kClearLine + "stage 5: Registering\n" + Bar(39, " 98%") +             //
           kClearLine + "stage 10: Completed\n" + Bar(40, "100%") + "\n"},
      {"a failed download on a terminal: no bar after the failure",
       true,
       {Stage(1), Stage(2), Progress(21), Stage(-2)},
       "stage 1: Started\n" + Bar(0, "  2%") +                                   //
           kClearLine + "stage 2: Downloading the package\n" + Bar(2, "  5%") +  //
           Bar(8, " 21%") + kClearLine + "stage -2: Download failed\n"},
      {"a failed unpacking, not on a terminal: plain lines",
       false,
       {Stage(1), Stage(2), Progress(5), Progress(5), Progress(37), Stage(3), Stage(-3)},
       "stage 1: Started\nstage 2: Downloading the package\nprogress 5%\nprogress 37%\n"
       "stage 3: Unpacking\nstage -3: Unpacking failed\n"},
      {"a whole installation, not on a terminal",
       false,
       {Stage(1), Stage(2), Progress(85), Stage(3), Stage(4), Stage(5), Stage(10)},
       "stage 1: Started\nstage 2: Downloading the package\nprogress 85%\nstage 3: Unpacking\n"
       "stage 4: Creating shortcuts\nstage 5: Registering\nstage 10: Completed\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Output(c.terminal, c.notifications), c.output) << c.what;
  }
}

}  // namespace
