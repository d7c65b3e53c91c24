// The window states the skin viewer can put a layout into before it shows or renders it (--height,
// --show, --hide, --text, --value), as program code would through the controls' names.
#pragma once

#include <string>
#include <vector>

#include "toolkit/window/window.h"

struct StateChange {
  enum class Kind { kShow, kHide, kText, kValue };
  Kind kind;
  std::string name;
  std::string text;  // kText
  int value = 0;     // kValue
};

// Reads one option ("--show", "--hide": NAME; "--text": NAME=TEXT; "--value": NAME=N) into
// changes. False when the option is not one of these or its argument is malformed.
bool ParseStateOption(const std::string& option, const std::string& argument,
                      std::vector<StateChange>& changes);

// Applies the changes in order to the window's controls. False (with a message on standard
// error) when a control is missing or a value does not fit the control's kind.
bool ApplyStateChanges(toolkit::Window& window, const std::vector<StateChange>& changes);
