// The default browser's command, read from the registry the way Windows programs have long found
// it: the user's choice for http, else the ProgId of ".html", else "htmlfile"; its "open" command,
// else the generic "http" command.
#include "browser/default_browser.h"

#include <cstdint>

#include "browser/browser_command.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/process_start.h"
#include "util/install_log.h"
#include "util/person_start.h"

namespace {

using platform::RegistryAccess;
using platform::RegistryKey;
using platform::RegistryRoot;

constexpr char kDefaultProgId[] = "htmlfile";
constexpr char kUserChoiceKey[] =
    "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice";
constexpr char kProgIdValue[] = "Progid";
constexpr char kHtmlKey[] = ".html";
constexpr char kOpenCommandSuffix[] = "\\shell\\open\\command";
constexpr char kHttpCommandKey[] = "http\\shell\\open\\command";

constexpr std::size_t kProgIdBytes = 260;
constexpr std::size_t kSecondChoiceNameChars = 256;
constexpr std::size_t kSecondChoiceDataBytes = 256;
constexpr std::size_t kValueNameUnits = 16383;
constexpr std::size_t kValueDataBytes = 16383;

// Narrow registry data as text: up to its first NUL.
std::string TextOf(const std::vector<std::uint8_t>& data) {
  std::string text(data.begin(), data.end());
  return text.substr(0, text.find('\0'));
}

// The ProgId of the user's choice, else of ".html"; "htmlfile" when neither can be read. When the
// choice key opens, ".html" is not consulted even if its value cannot be read.
std::string ChooseProgId() {
  RegistryKey key;
  std::string valueName = kProgIdValue;
  if (RegistryKey::Open(RegistryRoot::kCurrentUser, kUserChoiceKey, RegistryAccess::kRead, key) !=
      platform::kRegOk) {
    valueName.clear();
    if (RegistryKey::Open(RegistryRoot::kClassesRoot, kHtmlKey, RegistryAccess::kRead, key) !=
        platform::kRegOk) {
      return kDefaultProgId;
    }
  }
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  if (key.QueryValueA(valueName, type, data, kProgIdBytes) != platform::kRegOk) {
    return kDefaultProgId;
  }
  return TextOf(data);
}

}  // namespace

void ReadValueTexts(const RegistryKey& key, std::vector<std::string>& texts) {
  std::uint32_t count = 0;
  if (key.ValueCount(count) != platform::kRegOk) {
    return;
  }
  for (std::uint32_t index = 0; index < count; ++index) {
    std::u16string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    if (key.EnumValueW(index, name, type, data) != platform::kRegOk ||
        name.size() > kValueNameUnits) {
      continue;
    }
    if (data.size() > kValueDataBytes) {
      texts.emplace_back();
      continue;
    }
    std::u16string wide(data.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
      wide[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    texts.push_back(platform::WideToAnsi(wide.substr(0, wide.find(u'\0'))));
  }
}

std::optional<std::string> DefaultBrowserCommandLine(const std::string& url) {
  const std::string progId = ChooseProgId();

  RegistryKey classesRoot;
  if (RegistryKey::Open(RegistryRoot::kClassesRoot, "", RegistryAccess::kRead, classesRoot) !=
      platform::kRegOk) {
    return std::nullopt;
  }
  std::string commandTemplate;
  RegistryKey command;
  if (RegistryKey::Open(RegistryRoot::kClassesRoot, progId + kOpenCommandSuffix,
                        RegistryAccess::kRead, command) == platform::kRegOk) {
    std::vector<std::string> texts;
    ReadValueTexts(command, texts);
    commandTemplate = ChooseCommandTemplate(texts);
  } else {
    if (RegistryKey::Open(RegistryRoot::kClassesRoot, kHttpCommandKey, RegistryAccess::kRead,
                          command) != platform::kRegOk) {
      return std::nullopt;
    }
    std::string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    if (command.EnumValueA(0, name, type, data, kSecondChoiceNameChars, kSecondChoiceDataBytes) !=
        platform::kRegOk) {
      return std::nullopt;
    }
    commandTemplate = TextOf(data);
  }
  return BuildBrowserCommandLine(commandTemplate, url);
}

void OpenUrlInDefaultBrowser(const char* url) {
  if (url == nullptr) {
    return;
  }
  const auto commandLine = DefaultBrowserCommandLine(url);
  if (!commandLine) {
    return;
  }
  // The command comes from keys that every program of the user can write: it is started with
  // the user's rights, never with this program's (util/person_start.h). A first item that names
  // no file (a bare name for the system to look up, an unquoted path with blanks) is left to the
  // old launcher, which finds such programs.
  const auto start = [&] {
    return platform::StartCommandLine(*commandLine, platform::kShow) == platform::kStartOk;
  };
  const CommandLineParts parts = SplitProgram(*commandLine);
  if (!platform::PathExists(parts.program) || platform::IsFolder(parts.program)) {
    LogLineAfterRun(std::string("the browser ") + (start() ? "started" : "could not be started") +
                    " directly (its command names no program file): " + LogQuote(*commandLine));
    return;
  }
  StartForPerson("the browser", parts.program, parts.parameters, "", start);
}
