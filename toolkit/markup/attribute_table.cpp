// The attribute setters of one control kind.
#include "toolkit/markup/attribute_table.h"

namespace toolkit {

// Keeps attribute setters in tables linked from a control kind to its base. Names are lower-cased
// when stored and again when looked up, so Find can compare exactly. The base table is only
// pointed to, so it must outlive this one.
AttributeTable::AttributeTable(
    const AttributeTable* base,
    std::initializer_list<std::pair<std::string_view, AttributeSetter>> entries)
    : base_(base) {
  for (const auto& [name, setter] : entries)
    entries_.emplace_back(ToLowerAscii(name), setter);
}

AttributeSetter AttributeTable::Find(std::string_view name) const {
  std::string key = ToLowerAscii(name);
  for (const AttributeTable* t = this; t; t = t->base_) {
    for (const auto& [n, setter] : t->entries_) {
      // The nearest table wins, so a kind can override a base setter.
      if (n == key)
        return setter;
    }
  }
  return nullptr;
}

std::vector<std::string> AttributeTable::Names() const {
  std::vector<std::string> names;
  for (const AttributeTable* t = this; t; t = t->base_) {
    // An overridden name is listed once per table that has it.
    for (const auto& entry : t->entries_)
      names.push_back(entry.first);
  }
  return names;
}

}  // namespace toolkit
