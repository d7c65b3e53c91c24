// The skin viewer's window states: controls shown, hidden, given a text or a progress value.
#include "view_state.h"

#include <charconv>
#include <cstdio>

#include "toolkit/controls/progress.h"

namespace {

// "NAME=REST": false when there is no '=' or the name is empty.
bool SplitAssignment(const std::string& argument, std::string& name, std::string& rest) {
  // Splits at the first '=', so the rest may hold more of them: "title=a=b" gives "title" and
  // "a=b", and "title=" gives an empty rest.
  size_t eq = argument.find('=');
  if (eq == std::string::npos || eq == 0)
    return false;
  name = argument.substr(0, eq);
  rest = argument.substr(eq + 1);
  return true;
}

}  // namespace

// Fills a local change and appends it at the very end, so a refused option leaves the list as it
// was.
bool ParseStateOption(const std::string& option, const std::string& argument,
                      std::vector<StateChange>& changes) {
  StateChange change;
  if (option == "--show" || option == "--hide") {
    if (argument.empty())
      return false;
    change.kind = option == "--show" ? StateChange::Kind::kShow : StateChange::Kind::kHide;
    change.name = argument;
  } else if (option == "--text") {
    change.kind = StateChange::Kind::kText;
    // An empty text is accepted, so "NAME=" empties the control's text.
    if (!SplitAssignment(argument, change.name, change.text))
      return false;
  } else if (option == "--value") {
    change.kind = StateChange::Kind::kValue;
    std::string number;
    if (!SplitAssignment(argument, change.name, number))
      return false;
    const char* end = number.data() + number.size();
    // from_chars skips no blanks, takes no plus sign and reports a number outside int through ec.
    // Requiring ptr to reach the end refuses trailing characters: "50%" stops at the '%'.
    auto [ptr, ec] = std::from_chars(number.data(), end, change.value);
    if (number.empty() || ec != std::errc() || ptr != end)
      return false;
  } else {
    return false;
  }
  changes.push_back(std::move(change));
  return true;
}

// Stops at the first change that fails; those before it stay applied. When two changes set the
// same property of a control, the later one wins.
bool ApplyStateChanges(toolkit::Window& window, const std::vector<StateChange>& changes) {
  for (const StateChange& change : changes) {
    toolkit::Control* control = window.FindControl(change.name);
    if (!control) {
      std::fprintf(stderr, "skin-view: no control named %s\n", change.name.c_str());
      return false;
    }
    switch (change.kind) {
      case StateChange::Kind::kShow:
      case StateChange::Kind::kHide:
        control->SetVisible(change.kind == StateChange::Kind::kShow);
        break;
      case StateChange::Kind::kText:
        control->SetText(change.text);
        break;
      case StateChange::Kind::kValue: {
        // Values apply to Progress controls only; a control of another kind is found by its name
        // but fails here.
        auto* progress = dynamic_cast<toolkit::Progress*>(control);
        if (!progress) {
          std::fprintf(stderr, "skin-view: %s is not a Progress\n", change.name.c_str());
          return false;
        }
        progress->SetValue(change.value);
        break;
      }
    }
  }
  return true;
}
