// Default attribute lists by control kind, process-wide and per window.
#include "toolkit/markup/style_defaults.h"

#include <cctype>

#include "toolkit/markup/attribute_values.h"

namespace toolkit {
namespace {

// Goes over the text once and does not look at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<".
std::string DecodeEntities(std::string_view text) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (text.substr(i, entity.size()) == entity) {
          out += c;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    // A lone ampersand or an unknown entity is copied unchanged.
    if (!replaced)
      out += text[i++];
  }
  return out;
}

}  // namespace

StyleDefaults& StyleDefaults::Shared() {
  static StyleDefaults table;
  return table;
}

// Set and Find must fold letter case in the same way, or stored lists would not be found.
void StyleDefaults::Set(std::string_view kind, AttributeList attributes) {
  lists_[ToLowerAscii(kind)] = std::move(attributes);
}

// The pointer leads into the map: adding other kinds leaves it valid, Clear does not.
const AttributeList* StyleDefaults::Find(std::string_view kind) const {
  auto it = lists_.find(ToLowerAscii(kind));
  return it == lists_.end() ? nullptr : &it->second;
}

// Pairs are appended as they are read, so after false out may hold those before the error;
// BuildDefault then drops its list.
bool ParseAttributeList(std::string_view text, AttributeList& out) {
  size_t i = 0;
  auto skip_space = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
      ++i;
  };
  while (true) {
    skip_space();
    if (i >= text.size())
      return true;
    size_t name_start = i;
    while (i < text.size() && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i])))
      ++i;
    std::string_view name = text.substr(name_start, i - name_start);
    skip_space();
    if (name.empty() || i >= text.size() || text[i] != '=')
      return false;
    ++i;
    skip_space();
    if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
      return false;
    char quote = text[i++];
    size_t close = text.find(quote, i);
    if (close == std::string_view::npos)
      return false;
    // Entities are decoded only after the closing quote is found, so an &quot; inside a value does
    // not end it.
    out.emplace_back(std::string(name), DecodeEntities(text.substr(i, close - i)));
    i = close + 1;
  }
}

}  // namespace toolkit
