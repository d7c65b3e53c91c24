// Default attribute lists by control kind (the layouts' Default element): one process-wide table
// for lists marked shared and one per window. A control built from a layout takes its kind's list
// first and its own attributes after, so its own win.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {

using AttributeList = std::vector<std::pair<std::string, std::string>>;

class StyleDefaults {
 public:
  // The process-wide table of shared defaults. Used on the user-interface thread only.
  static StyleDefaults& Shared();

  // Sets the list for a kind (any letter case), replacing an earlier one.
  void Set(std::string_view kind, AttributeList attributes);
  // nullptr when the kind has no list here.
  const AttributeList* Find(std::string_view kind) const;
  void Clear() { lists_.clear(); }

 private:
  std::map<std::string, AttributeList> lists_;
};

// Reads an attribute list written as XML attributes: name="value" name2='value2' ...
// (entities &quot; &apos; &amp; &lt; &gt; are decoded). False when the text is malformed.
bool ParseAttributeList(std::string_view text, AttributeList& out);

}  // namespace toolkit
