// The one registry of control kinds the layout builder knows: kind name -> factory. Each kind's
// attributes live in its class's AttributeTable, so adding a kind is one line here plus its class.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace toolkit {

class Control;

using ControlFactory = std::unique_ptr<Control> (*)();

// The factory for a kind name (any letter case); nullptr for an unknown kind.
ControlFactory FindControlKind(std::string_view kind);
// Every kind name, as layouts write them.
std::vector<std::string_view> ControlKinds();

}  // namespace toolkit
