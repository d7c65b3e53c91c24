// The attribute setters of one control kind, chained to its base kind's table (a Button takes
// every attribute of a Label and of a Control). The layout builder, the Default element and code
// all set attributes through these tables.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/markup/attribute_values.h"
#include "toolkit/markup/image_description.h"

namespace toolkit {

class Control;

// Sets one attribute from its text; false when the value cannot be read.
using AttributeSetter = bool (*)(Control& control, std::string_view value);

class AttributeTable {
 public:
  AttributeTable(const AttributeTable* base,
                 std::initializer_list<std::pair<std::string_view, AttributeSetter>> entries);
  // The setter for a name (any letter case), searching the base tables too; nullptr if unknown.
  AttributeSetter Find(std::string_view name) const;
  // Every name this table and its bases accept.
  std::vector<std::string> Names() const;

 private:
  const AttributeTable* base_;
  std::vector<std::pair<std::string, AttributeSetter>> entries_;
};

// Setter adaptors: parse the value, then call a member of the control's own class.
template <class T, void (T::*Set)(int)>
bool IntAttribute(Control& c, std::string_view v) {
  auto value = ParseInt(v);
  if (!value)
    return false;
  (static_cast<T&>(c).*Set)(*value);
  return true;
}
template <class T, void (T::*Set)(bool)>
bool BoolAttribute(Control& c, std::string_view v) {
  auto value = ParseBool(v);
  if (!value)
    return false;
  (static_cast<T&>(c).*Set)(*value);
  return true;
}
template <class T, void (T::*Set)(const Rect&)>
bool RectAttribute(Control& c, std::string_view v) {
  auto value = ParseRect(v);
  if (!value)
    return false;
  (static_cast<T&>(c).*Set)(*value);
  return true;
}
template <class T, void (T::*Set)(Color)>
bool ColorAttribute(Control& c, std::string_view v) {
  auto value = ParseColor(v);
  if (!value)
    return false;
  (static_cast<T&>(c).*Set)(*value);
  return true;
}
template <class T, void (T::*Set)(const ImageDescription&)>
bool ImageAttribute(Control& c, std::string_view v) {
  auto value = ParseImageDescription(v);
  if (!value)
    return false;
  (static_cast<T&>(c).*Set)(*value);
  return true;
}
template <class T, void (T::*Set)(std::string)>
bool TextAttribute(Control& c, std::string_view v) {
  (static_cast<T&>(c).*Set)(std::string(v));
  return true;
}

}  // namespace toolkit
