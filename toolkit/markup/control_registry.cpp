// The registry of control kinds.
#include "toolkit/markup/control_registry.h"

#include <utility>

#include "toolkit/controls/box_layout.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/progress.h"
#include "toolkit/controls/rich_edit.h"
#include "toolkit/controls/tab_layout.h"
#include "toolkit/markup/attribute_values.h"

namespace toolkit {
namespace {

// Maps kind names to factory functions through one fixed table, which FindControlKind scans for a
// match and ControlKinds lists. Make gives each class the same plain function signature, so a kind
// must be default-constructible and derive from Control. The caller owns the control a factory
// returns.
template <class T>
std::unique_ptr<Control> Make() {
  return std::make_unique<T>();
}

const std::pair<std::string_view, ControlFactory> kKinds[] = {
    {"Control", &Make<Control>},
    {"Container", &Make<Container>},
    {"VerticalLayout", &Make<VerticalLayout>},
    {"HorizontalLayout", &Make<HorizontalLayout>},
    {"TabLayout", &Make<TabLayout>},
    {"Label", &Make<Label>},
    {"Text", &Make<Text>},
    {"Button", &Make<Button>},
    {"RichEdit", &Make<RichEdit>},
    {"Progress", &Make<Progress>},
};

}  // namespace

ControlFactory FindControlKind(std::string_view kind) {
  for (const auto& [name, factory] : kKinds) {
    // A linear scan ignoring letter case, so "button" finds Button.
    if (EqualsIgnoreCase(name, kind))
      return factory;
  }
  return nullptr;
}

std::vector<std::string_view> ControlKinds() {
  std::vector<std::string_view> names;
  // The views point at string literals and stay valid for the whole program.
  for (const auto& entry : kKinds)
    names.push_back(entry.first);
  return names;
}

}  // namespace toolkit
