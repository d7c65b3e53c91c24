// Saving link files through the shell's own link object (IShellLinkA and its IPersistFile), with
// COM initialised for the calling thread around the work.
#include "platform/shell_links.h"
#include "platform/win32/com_ptr.h"
// com_ptr.h first: the shell headers need windows.h.
#include <shlobj.h>

namespace platform {
namespace {

using win32::ComPtr;
using win32::ComScope;

// The link file's name in UTF-16 through the system's ANSI code page, as the shell takes it.
std::wstring LinkFileName(const std::string& linkPath) {
  const int size = static_cast<int>(linkPath.size());
  const int needed = ::MultiByteToWideChar(CP_ACP, 0, linkPath.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 0), L'\0');
  if (needed > 0) {
    ::MultiByteToWideChar(CP_ACP, 0, linkPath.data(), size, wide.data(), needed);
  }
  return wide;
}

}  // namespace

ShellResult SaveShellLink(const ShellLink& link, const std::string& linkPath) {
  if (link.target.size() >= MAX_PATH || link.workingFolder.size() >= MAX_PATH ||
      link.iconPath.size() >= MAX_PATH || linkPath.empty()) {
    return kShellInvalidArg;
  }
  const ComScope com;
  ComPtr<IShellLinkA> shellLink;
  HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkA, shellLink.OutVoid());
  if (FAILED(result)) {
    return result;
  }
  shellLink->SetPath(link.target.c_str());
  shellLink->SetDescription(link.description.c_str());
  if (!link.workingFolder.empty()) {
    shellLink->SetWorkingDirectory(link.workingFolder.c_str());
  }
  if (!link.iconPath.empty()) {
    shellLink->SetIconLocation(link.iconPath.c_str(), link.iconIndex);
  }
  ComPtr<IPersistFile> file;
  result = shellLink->QueryInterface(IID_IPersistFile, file.OutVoid());
  if (FAILED(result)) {
    return result;
  }
  const std::wstring fileName = LinkFileName(linkPath);
  return file->Save(fileName.c_str(), TRUE);
}

}  // namespace platform
