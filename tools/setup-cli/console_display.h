// What the console front end shows of an installation: one line per stage and, on a terminal, a
// live progress bar; plain lines when the output is not a terminal.
#pragma once

#include <cstdio>
#include <string>

class ConsoleDisplay {
 public:
  ConsoleDisplay(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

  void ShowStage(int code);
  void ShowProgress(int value);
  // Ends the bar's line, if one is drawn.
  void Finish();

 private:
  void DrawBar(int value);

  std::FILE* out_;
  bool terminal_;
  bool barShown_ = false;
  int lastValue_ = -1;
};

// The stage's name as the console shows it ("Downloading"); empty for an unknown code.
std::string StageName(int code);
