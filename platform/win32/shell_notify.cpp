// The shell's change notification, for a narrow path.
#include "platform/shell_links.h"
#include "platform/win32/windows_api.h"
// windows_api.h first: the shell headers need windows.h.
#include <shlobj.h>

namespace platform {

void NotifyShellChange(std::uint32_t events, std::uint32_t flags, const std::string& path) {
  ::SHChangeNotify(static_cast<LONG>(events), flags | kShellFlagPathA, path.c_str(), nullptr);
}

}  // namespace platform
