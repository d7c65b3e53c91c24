// Saving link files on the stand-in machine: the encoded bytes written through a Windows path.
#include "platform/files.h"
#include "platform/posix/shell_link_format.h"
#include "platform/shell_links.h"

namespace platform {

ShellResult SaveShellLink(const ShellLink& link, const std::string& linkPath) {
  const std::optional<std::string> bytes = posix::EncodeShellLink(link);
  if (!bytes) {
    return kShellInvalidArg;
  }
  OutputFile file = OutputFile::Create(linkPath);
  if (!file.IsOpen()) {
    return kShellFail;
  }
  const bool written = file.Write(bytes->data(), bytes->size()) == bytes->size();
  if (!file.Close() || !written) {
    // A cut-off link would look like a shortcut and start nothing.
    DeleteFile(linkPath);
    return kShellFail;
  }
  return kShellOk;
}

}  // namespace platform
