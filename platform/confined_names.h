// The names a confined folder accepts, the same on every system: what Windows allows in a name.
#pragma once

#include <string>
#include <vector>

namespace platform {

// True when every name is one level that may be created: not empty, "." or "..", and without a
// separator, a control character or one of < > : " | ? *.
bool AreUsableNames(const std::vector<std::string>& names);

}  // namespace platform
